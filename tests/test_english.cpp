// SPDX-License-Identifier: MIT
// With the English catalogue loaded, neither window nor any of their boxes shows a Cyrillic letter, level
// titles and nicknames (which are data) apart; and the texts fit the fixed controls in both languages.
#include "aboutbox.h"
#include "brumloversion.h"
#include "editorrules.h"
#include "editorwindow.h"
#include "language.h"
#include "levelfolder.h"
#include "levellist.h"
#include "levelrewrite.h"
#include "recordswindow.h"
#include "runclock.h"
#include "safefile.h"
#include "test_game_support.h"
#include "trialcheck.h"
#include "widgetprompts.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QStyle>
#include <QTranslator>

using namespace brumlo;

namespace {

// Level data the programs show as read: a title and the names of players.
const QString Title = QStringLiteral("Лабиринт");
const QString Player = QStringLiteral("Вася");
const QString Holder = QStringLiteral("Петя");

QString withoutData(QString text)
{
    for (const QString &data : {Title, Player, Holder})
        text.remove(data);
    return text;
}

bool hasCyrillic(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// Every text a widget of the window shows or can show: captions, texts, titles, tooltips.
QStringList widgetTexts(QWidget *window)
{
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    QStringList texts;
    for (QWidget *widget : widgets) {
        const QString name = widget->objectName();
        texts << name + QStringLiteral(" title: ") + widget->windowTitle();
        texts << name + QStringLiteral(" tooltip: ") + widget->toolTip();
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << name + QStringLiteral(": ") + label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << name + QStringLiteral(": ") + button->text();
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            texts << name + QStringLiteral(": ") + group->title();
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            texts << name + QStringLiteral(": ") + edit->text() + QLatin1Char(' ') + edit->placeholderText();
    }
    return texts;
}

QStringList promptTexts(const ScriptedPrompts &prompts)
{
    QStringList texts;
    for (const PromptCall &call : prompts.calls)
        texts << call.text << call.title << call.defaultText;
    return texts;
}

void verifyEnglish(const QStringList &texts)
{
    for (const QString &text : texts)
        QVERIFY2(!hasCyrillic(withoutData(text)), qPrintable(text));
}

QByteArray levelBytes(const QString &title, const QByteArray &recordLine)
{
    Layout layout;
    layout.finish = QPoint(2, 1);
    return levelFileBytes(layout.grid(), title) + recordLine;
}

// Whether each button's and each label's text fits inside it in its font: the text of a button within
// its frame, that of a label within the label, and every label, sized to its text or not, within the
// window; a frame's title within the frame.
void verifyFits(QWidget *window)
{
    const int margin = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        const int width = button->fontMetrics().horizontalAdvance(button->text());
        QVERIFY2(width <= button->width() - 2 * margin,
                 qPrintable(QStringLiteral("%1 «%2»: %3 px in %4").arg(button->objectName(), button->text())
                                .arg(width)
                                .arg(button->width())));
    }
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || label->wordWrap() || label->objectName() == QLatin1String("LevelName"))
            continue;
        // The key help's lines end in CR LF; the CR takes no room at the end of a left-aligned line.
        int width = 0;
        for (QString line : label->text().split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            width = qMax(width, label->fontMetrics().horizontalAdvance(line));
        }
        QVERIFY2(width <= label->width(),
                 qPrintable(QStringLiteral("%1 «%2»: %3 px in %4").arg(label->objectName(), label->text())
                                .arg(width)
                                .arg(label->width())));
        const QRect inWindow(label->mapTo(window, QPoint(0, 0)), label->size());
        QVERIFY2(window->rect().contains(inWindow), qPrintable(label->objectName()));
    }
    for (QGroupBox *group : window->findChildren<QGroupBox *>()) {
        const int width = group->fontMetrics().horizontalAdvance(group->title());
        QVERIFY2(width <= group->width(), qPrintable(group->objectName()));
    }
}

// The key help's "===" stand one under the other, as its runs of spaces are meant to line them up.
void verifyKeyHelpColumns(AboutBox *box)
{
    auto *help = box->findChild<QLabel *>(QStringLiteral("lblDescription"));
    QVERIFY(help);
    const QStringList lines = help->text().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 5);
    QList<int> columns;
    for (const QString &line : lines.mid(1))
        columns.append(help->fontMetrics().horizontalAdvance(line.left(line.indexOf(QStringLiteral("===")))));
    const auto [least, most] = std::minmax_element(columns.begin(), columns.end());
    QVERIFY2(*most - *least <= 2, qPrintable(lines.join(QLatin1Char('|'))));
}

} // namespace

class TestEnglish : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void gameWindowAndItsBoxes();
    void lastLevelAndNameFile();
    void aboutBox();
    void recordsTable();
    void editorWindowAndItsBoxes();
    void levelList();
    void textsOfFailures();
    void textsFit_data();
    void textsFit();
    void boxesShowTheirWholeTitle_data();
    void boxesShowTheirWholeTitle();

private:
    void useEnglish();
};

void TestEnglish::useEnglish()
{
    QVERIFY(installLanguage(windowTexts(), QStringLiteral("en")));
}

void TestEnglish::cleanup()
{
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<AboutBox *>(widget))
            delete widget;
    }
}

void TestEnglish::gameWindowAndItsBoxes()
{
    useEnglish();
    GameStand stand;
    stand.writeFile(QStringLiteral("Level1"), levelBytes(Title, "5,0,1,\"" + toCp1251(Holder) + "\"\r\n"));
    stand.writeFile(QStringLiteral("Level2"), QByteArrayLiteral("1\r\n2\r\n"));
    stand.prompts.inputAnswers = {Player};
    GameWindow &window = stand.create();
    window.Form_Load();
    QCOMPARE(stand.prompts.calls.size(), 1);
    QCOMPARE(stand.prompts.calls.first().text, QStringLiteral("Enter your name"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - ") + Title);
    verifyEnglish(widgetTexts(&window));

    // The record box, the completion box, and the damaged next level's box.
    stand.key(Qt::Key_Right);
    const QStringList messages = stand.prompts.messageTexts();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages.at(0), QStringLiteral("NEW RECORD!"));
    QCOMPARE(messages.at(1), QStringLiteral("Level complete! Your time: 0:0:0"));
    QCOMPARE(messages.at(2), QStringLiteral("Error opening the level file"));
    verifyEnglish(promptTexts(stand.prompts));
    verifyEnglish(widgetTexts(&window));

    // The panel's commands: the level choice and the nickname.
    stand.child<QPushButton>("Command3")->click();
    stand.prompts.inputAnswers = {Player};
    stand.child<QPushButton>("Command2")->click();
    verifyEnglish(promptTexts(stand.prompts));
    verifyEnglish(widgetTexts(&window));
}

void TestEnglish::lastLevelAndNameFile()
{
    useEnglish();
    GameStand stand;
    stand.writeFile(QStringLiteral("Level1"), levelBytes(Title, {}));
    GameWindow &window = stand.start(Player);
    stand.key(Qt::Key_Right);
    QCOMPARE(stand.prompts.ofKind(PromptCall::Message).last().title, QStringLiteral("That's all"));
    QVERIFY(stand.prompts.messageTexts().last().startsWith(QStringLiteral("That was the last one.")));

    // The nickname cannot be written: a folder stands where the name file goes.
    QVERIFY(QDir(stand.dir.path()).mkdir(QStringLiteral("LastPlayerName.txt")));
    window.close();
    QVERIFY(stand.prompts.messageTexts().last().startsWith(QStringLiteral("Could not save the player's name")));
    verifyEnglish(promptTexts(stand.prompts));
    verifyEnglish(widgetTexts(&window));
}

void TestEnglish::aboutBox()
{
    useEnglish();
    QPointer<AboutBox> box;
    AboutBox::showAbout(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("About Brumlo " BRUMLO_VERSION));
    verifyEnglish(widgetTexts(box));
}

void TestEnglish::recordsTable()
{
    useEnglish();
    GameStand stand;
    stand.writeFile(QStringLiteral("Level1"), levelBytes(Title, "5,0,1,\"" + toCp1251(Holder) + "\"\r\n"));
    stand.writeFile(QStringLiteral("Level2"), QByteArrayLiteral("1\r\n2\r\n"));
    GameWindow &window = stand.start(Player);
    window.showRecords();
    auto *records = window.findChild<RecordsWindow *>();
    QVERIFY(records);
    QCOMPARE(records->windowTitle(), QStringLiteral("Records"));
    verifyEnglish(widgetTexts(records));
    const QAbstractItemModel *model = records->table()->model();
    QStringList shown;
    for (int column = 0; column < model->columnCount(); ++column)
        shown << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(shown, (QStringList{"No.", "Title", "Record", "Record holder"}));
    QCOMPARE(model->index(1, RecordsWindow::TitleColumn).data().toString(),
             QStringLiteral("damaged: 2 of the 361 grid values read"));
    records->reject();
}

void TestEnglish::levelList()
{
    useEnglish();
    QTemporaryDir dir;
    const QDir folder(dir.path());
    QFile level(folder.filePath(levelFileName(1)));
    QVERIFY(level.open(QIODevice::WriteOnly));
    level.write(levelBytes(Title, "5,0,1,\"" + toCp1251(Holder) + "\"\r\n"));
    level.close();
    QFile damaged(folder.filePath(levelFileName(2)));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("1\r\n2\r\n");
    damaged.close();
    ScriptedPrompts prompts;
    LevelListDialog list(prompts, folder, TileSet::forProgram(Program::Editor), {});
    list.show();
    QCOMPARE(list.windowTitle(), QStringLiteral("Levels"));
    verifyEnglish(widgetTexts(&list));
    verifyFits(&list);
    const QAbstractItemModel *model = list.model();
    QStringList shown;
    for (int column = 0; column < model->columnCount(); ++column)
        shown << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(shown, (QStringList{"No.", "Level", "Moves to finish", "Record"}));
    QCOMPARE(model->index(1, LevelListModel::LevelColumn).data().toString(), QStringLiteral("unreadable"));
    // The questions and the refusal of a number that is none.
    prompts.inputAnswers = {QStringLiteral("7")};
    list.moveSelected();
    prompts.inputAnswers = {QStringLiteral("0")};
    list.insertNew();
    QCOMPARE(prompts.ofKind(PromptCall::Message).size(), 2);
    verifyEnglish(promptTexts(prompts));
}

void TestEnglish::editorWindowAndItsBoxes()
{
    useEnglish();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedPrompts prompts;
    EditorWindow window(prompts, QDir(dir.path()));
    window.Form_Load();
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Level Editor"));
    verifyEnglish(widgetTexts(&window));

    window.Command2_Click();
    QVERIFY(prompts.messageTexts().last().startsWith(QStringLiteral("Welcome to the Brumlo Level Editor!")));

    // A save onto a folder fails with the save box; a damaged file fails to load with the load box; a
    // level with a Russian title loads, and only the title stays Russian.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Folder")));
    prompts.fileAnswers = {FileChoice{false, dir.filePath(QStringLiteral("Folder"))}};
    window.Save_Click();
    QCOMPARE(prompts.ofKind(PromptCall::Message).last().title, QStringLiteral("Durn it"));
    QFile damaged(dir.filePath(QStringLiteral("Damaged")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("1\r\nwall\r\n");
    damaged.close();
    prompts.fileAnswers = {FileChoice{false, damaged.fileName()}};
    window.Command1_Click();
    QVERIFY(prompts.messageTexts().last().startsWith(QStringLiteral("An error occurred")));
    QFile level(dir.filePath(QStringLiteral("Level1")));
    QVERIFY(level.open(QIODevice::WriteOnly));
    level.write(levelBytes(Title, {}));
    level.close();
    prompts.fileAnswers = {FileChoice{false, level.fileName()}};
    window.Command1_Click();
    QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Level Editor: ") + Title);

    const QList<PromptCall> dialogs = prompts.ofKind(PromptCall::FileDialog);
    QCOMPARE(dialogs.size(), 3);
    QCOMPARE(dialogs.first().defaultText, QStringLiteral("ZYRT levels (Level*)"));
    verifyEnglish(promptTexts(prompts));
    verifyEnglish(widgetTexts(&window));
}

void TestEnglish::textsOfFailures()
{
    useEnglish();
    // Every way a finished run can fail to be kept, with the file layer's descriptions.
    const FileError error = FileError::make(FileErrorNumber::DiskFull, QStringLiteral("Level3"));
    QCOMPARE(error.description, QStringLiteral("Disk full (Level3)"));
    QStringList texts;
    for (RewriteOutcome outcome : {RewriteOutcome::Changed, RewriteOutcome::Unreadable, RewriteOutcome::Missing,
                                   RewriteOutcome::FolderGone, RewriteOutcome::Busy, RewriteOutcome::WriteFailed}) {
        for (WriteWay way : {WriteWay::Replaced, WriteWay::InPlace}) {
            RewriteResult result;
            result.outcome = outcome;
            result.error = error;
            result.way = way;
            const QString text = rewriteFailureText(result, QStringLiteral("Level3"));
            QVERIFY(!text.isEmpty());
            texts << text;
        }
    }
    // A folder where the lock file belongs.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RewriteResult busy;
    busy.outcome = RewriteOutcome::Busy;
    busy.obstacle = dir.path();
    texts << rewriteFailureText(busy, QStringLiteral("Level3"));
    for (int number : {int(FileErrorNumber::Overflow), int(FileErrorNumber::TypeMismatch),
                       int(FileErrorNumber::FieldTooLong), int(FileErrorNumber::FileNotFound),
                       int(FileErrorNumber::DeviceIo), int(FileErrorNumber::InputPastEnd),
                       int(FileErrorNumber::PermissionDenied), int(FileErrorNumber::PathAccess),
                       int(FileErrorNumber::DialogCancelled), 1}) {
        texts << saveFailureText(FileError::make(number)) << loadFailureText(FileError::make(number));
    }

    // The editor's trial: a board without start or finish, and one with two starts, one on the ring.
    Board board;
    initialiseBoard(board);
    board.Cells.set(1, 1, CellPath);
    board.Cells.set(17, 17, CellPath);
    if (const std::optional<TrialBox> box = trialBox(trialVerdict(board.Cells)))
        texts << box->text << box->title;
    else
        QFAIL("a board without start and finish has a trial box");
    board.Cells.set(0, 5, CellStart);
    board.Cells.set(3, 3, CellStart);
    board.Cells.set(5, 5, CellFinish);
    board.Cells.set(18, 5, CellFinish);
    if (const std::optional<TrialBox> box = trialBox(trialVerdict(board.Cells)))
        texts << box->text << box->title;
    else
        QFAIL("a board with two starts has a trial box");
    verifyEnglish(texts);
}

// The desktop's font size (a platform theme's, qt6ct's) leaves every fixed layout as it is drawn at the
// default: each text fits, and each window is the same, pixel for pixel.
void TestEnglish::textsFit_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("desktopPoints"); // 0: the toolkit's default font
    for (const int points : {0, 11, 12, 14}) {
        const QByteArray size = points ? QByteArray::number(points) + " pt desktop font" : "default font";
        QTest::addRow("Russian, %s", size.constData()) << false << points;
        QTest::addRow("English, %s", size.constData()) << true << points;
    }
}

void TestEnglish::textsFit()
{
    QFETCH(bool, english);
    QFETCH(int, desktopPoints);
    if (english)
        useEnglish();
    // The controls were sized for DejaVu Sans, the system's default face, in which the windows are drawn;
    // without it fontconfig draws them in whatever face is installed, whose widths tell nothing.
    const QString face = QFontInfo(QFont(QStringLiteral("Sans Serif"))).family();
    if (face != QLatin1String("DejaVu Sans"))
        QSKIP(qPrintable(QStringLiteral("the windows are drawn in %1 here, not in DejaVu Sans (fonts-dejavu-core)")
                             .arg(face)));
    const auto pictures = [] {
        QList<QImage> shown;
        GameStand stand;
        stand.writeFile(QStringLiteral("Level1"), levelBytes(Title, {}));
        for (int n = 2; n <= 14; ++n)
            stand.writeFile(levelFileName(n), levelBytes(Title, {}));
        GameWindow &window = stand.start(Player);
        stand.child<QPushButton>("Command4")->click(); // shows the panel's numbers as after a choice
        verifyFits(&window);
        stand.child<QPushButton>("Command3")->click(); // and the level choice open
        shown.append(window.grab().toImage());

        QPointer<AboutBox> box;
        AboutBox::showAbout(box);
        verifyFits(box);
        verifyKeyHelpColumns(box);
        shown.append(box->grab().toImage());
        delete box;

        ScriptedPrompts prompts;
        EditorWindow editor(prompts, QDir(stand.dir.path()));
        editor.Form_Load();
        verifyFits(&editor);
        shown.append(editor.grab().toImage());
        return shown;
    };
    const QList<QImage> atDefault = pictures();
    if (desktopPoints == 0)
        return;
    const QFont desktop = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), desktopPoints));
    const QList<QImage> atDesktopSize = pictures();
    QApplication::setFont(desktop);
    QCOMPARE(atDesktopSize.size(), atDefault.size());
    for (qsizetype i = 0; i < atDefault.size(); ++i)
        QVERIFY2(atDesktopSize.at(i) == atDefault.at(i), qPrintable(QStringLiteral("window %1").arg(i)));
}

// A box is wide enough for its whole title in the bold face title bars are drawn in, beside the frame's
// icon and its three buttons, in both languages and for a title longer than the box's text.
void TestEnglish::boxesShowTheirWholeTitle_data()
{
    QTest::addColumn<bool>("question"); // a message box; otherwise the one-line input box
    QTest::addColumn<QString>("title");
    QTest::newRow("name box, Russian") << false << QStringLiteral("Без имени никак");
    QTest::newRow("name box, English") << false << QStringLiteral("No name, no game");
    QTest::newRow("question, program's name") << true << QStringLiteral("Brumlo Level Editor");
    QTest::newRow("question, long title") << true << QStringLiteral("Ашипко номер 75 :(((( Ругаецо так, что ой");
}

void TestEnglish::boxesShowTheirWholeTitle()
{
    QFETCH(bool, question);
    QFETCH(QString, title);
    int width = -1;
    QFont bold;
    QTimer::singleShot(0, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            width = box->width();
            bold = box->font();
            bold.setBold(true);
            box->close();
        }
    });
    WidgetPrompts prompts(QStringLiteral("Brumlo"), nullptr, WidgetPrompts::BeepSound::ToolkitOnly);
    if (question)
        prompts.askYesNo(QStringLiteral("Да?"), title);
    else
        prompts.askText(QStringLiteral("Имя"), title, QString());
    QVERIFY(width > 0);
    constexpr int FrameRoom = 110;
    const int needed = QFontMetrics(bold).horizontalAdvance(title) + FrameRoom;
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 wide for %2").arg(width).arg(needed)));
}

QTEST_MAIN(TestEnglish)
#include "test_english.moc"
