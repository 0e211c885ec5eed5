// SPDX-License-Identifier: MIT
// The game window's layout, its start-up sequence, the nickname and the name file at close.
#include "asplayer.h"
#include "test_game_support.h"
#include "twips.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QWindow>

using namespace brumlo;

namespace {

// Flattens a recorded prompt into one line of text, so that startUp can compare a whole run of
// prompts with plain strings and a mismatch prints readably. The style number goes into messages
// only; the default text goes into input lines only.
QString describe(const PromptCall &call)
{
    switch (call.kind) {
    case PromptCall::Message:
        // The number is filled in first and the two strings together in one call, so a "%1" inside
        // a title or text is not taken for a placeholder. A box of style 48 titled "That's all"
        // starts "message 48 [That's all] ".
        return QStringLiteral("message %1 [%2] %3").arg(call.style).arg(call.title, call.text);
    case PromptCall::Input:
        return QStringLiteral("input [%1] %2 default=%3").arg(call.title, call.text, call.defaultText);
    case PromptCall::Beep:
        return QStringLiteral("beep");
    case PromptCall::FileDialog:
        return QStringLiteral("file dialog");
    case PromptCall::Question:
        return QStringLiteral("question [%1] %2").arg(call.title, call.text);
    }
    // Reached only by a kind outside the five cases above. The switch has no default, which lets a
    // compiler warn when a new kind is added but not handled.
    return {};
}

// Keeps the order of the calls, so comparing the result checks the sequence of prompts and also
// that there was none too many.
QStringList describeAll(const QList<PromptCall> &calls)
{
    QStringList lines;
    for (const PromptCall &call : calls)
        lines.append(describe(call));
    return lines;
}

QString nicknamePrompt(const QString &defaultText)
{
    // The wording has to match the Input format in describe character for character, since the two
    // strings are compared whole.
    return QStringLiteral("input [Без имени никак] Введи своё имя default=") + defaultText;
}

QByteArray nameLine(const QString &name)
{
    // One quoted Windows-1251 line ending in CR LF. The quotes keep a comma inside the name, as in
    // "Иван, Петров"; an empty name gives just two quotes and the line end.
    return '"' + toCp1251(name) + "\"\r\n";
}

} // namespace

// Each test builds its own GameStand, and with it a fresh temporary folder, so no name file or
// level leaks from one test to the next. create() only constructs the window; start() also runs
// Form_Load and then clears the recorded prompts, so tests that check start-up prompts call
// create() and Form_Load themselves. Qt Test finds the tests as private slots and runs a test once
// for each row of the slot with the same name plus "_data".
class TestGameStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nicknameLettersOutsideTheCodePage();
    void designLayout_data();
    void designLayout();
    void designLook();
    void tabOrderAndFocus();
    void startUp_data();
    void startUp();
    void nameFileWrittenAtClose_data();
    void nameFileWrittenAtClose();
    void unwritableNameFileStillCloses();
    void nameFileThroughAnotherUsersLink();
    void enterRightAfterOpeningCloses();
    void minimiseButton();
    void gameEndsWithItsLastWindow_data();
    void gameEndsWithItsLastWindow();
    void textsFromFilesAreNotMarkup_data();
    void textsFromFilesAreNotMarkup();
};

// The row name doubles as the object name of the control to look up. Positions are in twips
// relative to the parent in the first column, so moving a frame changes its own row but not those
// of its children.
void TestGameStartup::designLayout_data()
{
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");

    QTest::newRow("Label2") << "Form1" << QRect(120, 0, 1095, 255) << "Level";
    QTest::newRow("Label3") << "Form1" << QRect(4440, 0, 435, 195) << "Player";
    QTest::newRow("Label10") << "Form1" << QRect(2040, 4845, 1185, 195) << "Всего уровней:";
    QTest::newRow("Frame1") << "Form1" << QRect(5160, 0, 2055, 5055) << "";
    QTest::newRow("cmdMinimize") << "Frame1" << QRect(120, 240, 855, 375) << "_";
    QTest::newRow("cmdExit") << "Frame1" << QRect(1080, 240, 855, 375) << "X";
    QTest::newRow("Label6") << "Frame1" << QRect(360, 840, 1335, 255) << "Твоё время:";
    QTest::newRow("Picture1") << "Frame1" << QRect(360, 1080, 1335, 615) << "";
    QTest::newRow("Label1") << "Picture1" << QRect(0, 120, 1335, 615) << "Time";
    QTest::newRow("Label7") << "Frame1" << QRect(360, 1920, 1335, 255) << "Рекорд:";
    QTest::newRow("Picture2") << "Frame1" << QRect(240, 2160, 1575, 615) << "";
    QTest::newRow("Label4") << "Picture2" << QRect(480, 120, 585, 240) << "Name";
    QTest::newRow("Label8(0)") << "Picture2" << QRect(0, 0, 1575, 615) << "";
    QTest::newRow("Picture3") << "Frame1" << QRect(360, 2880, 1335, 615) << "";
    QTest::newRow("Label5") << "Picture3" << QRect(0, 120, 1335, 615) << "Time";
    // Wider than its parent Picture3 (1575 against 1335). The geometry is compared as set, before
    // any clipping by the parent.
    QTest::newRow("Label8(1)") << "Picture3" << QRect(0, 0, 1575, 615) << "";
    QTest::newRow("Command3") << "Frame1" << QRect(120, 3600, 1815, 375) << "Выбор уровня";
    QTest::newRow("Command2") << "Frame1" << QRect(120, 4080, 1815, 375) << "Сменить ник";
    QTest::newRow("About") << "Frame1" << QRect(120, 4560, 1815, 375) << "О программе";
    QTest::newRow("Frame2") << "Form1" << QRect(1320, 1680, 1815, 1095) << "Выбор уровня";
    QTest::newRow("Text1") << "Frame2" << QRect(480, 240, 855, 285) << "1";
    QTest::newRow("Scroller") << "Frame2" << QRect(480, 480, 855, 135) << "";
    QTest::newRow("Command4") << "Frame2" << QRect(960, 720, 735, 255) << "ok";
    QTest::newRow("Command5") << "Frame2" << QRect(120, 720, 735, 255) << "otmena";
    QTest::newRow("Shape1") << "Form1" << QRect(480, 480, 255, 255) << "";
}

// Checks the window as constructed, before Form_Load replaces the design texts: Label1 reads
// "Time" here but "0:0:0" after start-up.
void TestGameStartup::designLayout()
{
    QFETCH(QString, parentName);
    QFETCH(QRect, twips);
    QFETCH(QString, text);

    GameStand stand;
    stand.create();
    // A row naming a control that does not exist ends the whole run, because child() calls qFatal
    // when it finds nothing.
    QWidget *control = stand.child(QTest::currentDataTag());
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    QCOMPARE(control->geometry(), twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    // Reading the property by name serves labels, buttons and edit fields alike. A control without
    // a "text" property yields an empty string, which is what the rows for the picture boxes and
    // the scroll bar expect.
    QString shown = control->property("text").toString();
    // A group box keeps its caption in title, not in text, so without this Frame2 would compare as
    // empty.
    if (auto *frame = qobject_cast<QGroupBox *>(control))
        shown = frame->title();
    QCOMPARE(shown, text);
}

void TestGameStartup::designLook()
{
    GameStand stand;
    GameWindow &window = stand.create();
    QCOMPARE(window.objectName(), QStringLiteral("Form1"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Брумло"));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(window.minimumSize(), twipsSize(7230, 5055));
    QCOMPARE(window.maximumSize(), twipsSize(7230, 5055));
    QVERIFY(window.windowFlags().testFlag(Qt::Tool));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window.windowIcon().isNull());

    // grab() renders the window without showing it, so the pixel checks need no visible window.
    const QImage shot = window.grab().toImage();
    QCOMPARE(shot.pixelColor(4, 200), QColor(64, 64, 64));
    // Child offsets add up: 5160 for Frame1, 360 for Picture1 and 20 to get inside the black box.
    QCOMPARE(shot.pixelColor(twipsPoint(5160 + 360 + 20, 1080 + 20)), QColor(Qt::black));
    // The side panel is filled with its own face colour, not the window's dark grey.
    const QColor panel = stand.child("Frame1")->palette().color(QPalette::Window);
    QVERIFY(panel != QColor(64, 64, 64));
    // The sample points must miss every control. 60 twips into the panel is left of the controls
    // that start at 120, and height 700 falls between the top buttons, ending at 615, and Label6
    // at 840.
    QCOMPARE(shot.pixelColor(twipsPoint(5160 + 60, 700)), panel);
    // Height 3500 lies in the narrow gap between Picture3, which ends at 2880 + 615 = 3495, and
    // Command3 at 3600. Moving either control can break this check.
    QCOMPARE(shot.pixelColor(twipsPoint(5160 + 1000, 3500)), panel);
    // Its frame is drawn round it: a line on the panel's left edge, from top to bottom.
    const int edge = twipsToPixels(5160);
    for (const int y : {twipsToPixels(700), twipsToPixels(3500)})
        QVERIFY2(shot.pixelColor(edge, y) != panel && shot.pixelColor(edge, y) != QColor(64, 64, 64),
                 qPrintable(shot.pixelColor(edge, y).name()));
    // The clock and the record time stand in the middle of their black boxes.
    for (const QRect box : {twipsRect(5160 + 360, 1080, 1335, 615), twipsRect(5160 + 360, 2880, 1335, 615)}) {
        // The bounds start crossed over, so a box without any yellow pixel leaves left greater
        // than right and is caught after the scan.
        int left = box.right();
        int right = box.left();
        for (int x = box.left(); x <= box.right(); ++x) {
            for (int y = box.top(); y <= box.bottom(); ++y) {
                const QColor pixel = shot.pixelColor(x, y);
                // The thresholds also accept the slightly darker edge pixels of smoothed yellow
                // text; the limit on blue keeps white and grey out.
                if (pixel.red() > 160 && pixel.green() > 160 && pixel.blue() < 100) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        }
        QVERIFY2(left < right, "no yellow text in the box");
        // Compares the free space on both sides and allows two pixels for rounding. In a box from
        // 100 to 188 with text from 121 to 168 the margins are 21 and 20, which passes.
        QVERIFY2(qAbs((left - box.left()) - (box.right() - right)) <= 2,
                 qPrintable(QStringLiteral("text from %1 to %2 in %3..%4").arg(left).arg(right).arg(box.left()).arg(box.right())));
    }

    for (const char *name : {"Label1", "Label5", "Label4"}) {
        const QFont font = stand.child(name)->font();
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        QVERIFY(font.bold());
        // qstrcmp compares the characters; comparing the two pointers would depend on where the
        // compiler places the literals.
        QCOMPARE(font.pointSizeF(), qstrcmp(name, "Label4") == 0 ? 9.75 : 14.25);
        QCOMPARE(stand.child(name)->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    }
    for (const char *name : {"Label2", "Label3", "Label10"})
        QCOMPARE(stand.child(name)->palette().color(QPalette::WindowText), QColor(Qt::white));

    // Only the avatar facing right and the playing controls are shown.
    QCOMPARE(stand.facing(), 2);
    // isHidden() is used because the window has not been shown: isVisible() would be false for
    // every child, even those meant to appear.
    for (const char *name : {"Frame2", "LevelName", "HScroll1", "VScroll1", "Shape1", "cmdSearch", "Wall", "WWWay",
                             "Start", "Finish", "WhiteWall", "Beton", "YellowPath", "Peril", "Weap"})
        QVERIFY2(stand.child(name)->isHidden(), name);
    // The clock timer already runs in a newly built window; startUp checks that Form_Load has
    // stopped it.
    QVERIFY(stand.timer("Timer2")->isActive());
    QCOMPARE(stand.timer("Timer2")->interval(), 100);
}

void TestGameStartup::tabOrderAndFocus()
{
    GameStand stand;
    GameWindow &window = stand.start();
    window.show();
    QCOMPARE(window.focusWidget(), stand.child("cmdExit"));

    QStringList order;
    QWidget *widget = stand.child("cmdExit");
    // The focus chain is a ring, so the walk ends on returning to cmdExit. The test stands at the
    // bottom because the first widget is also the end mark.
    do {
        // The chain also holds widgets that Tab skips, such as those inside the hidden Frame2, so
        // only visible ones that accept Tab are listed.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&window))
            order.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != stand.child("cmdExit"));
    QCOMPARE(order, QStringList({"cmdExit", "Picture1", "Command2", "Picture2", "Picture3", "cmdMinimize",
                                 "Command3", "About"}));

    // A click on the key box gives it the keys.
    QTest::mouseClick(stand.child("Label1"), Qt::LeftButton);
    // Label1 covers the box from 120 twips down, so the click lands on the label while the focus
    // must go to its parent.
    QCOMPARE(window.focusWidget(), stand.child("Picture1"));
}

// An empty name file column means that no file is written at all, which differs from a file
// holding an empty quoted name.
void TestGameStartup::startUp_data()
{
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QByteArray>("nameFile");
    QTest::addColumn<QStringList>("expectedCalls");
    QTest::addColumn<QString>("countText");

    QTest::newRow("no name file") << QList<int>{1} << QByteArray() << QStringList{nicknamePrompt("")}
                                  << "Всего уровней: 1";
    QTest::newRow("name with a comma") << QList<int>{1, 2} << nameLine("Иван, Петров")
                                       << QStringList{nicknamePrompt("Иван, Петров")} << "Всего уровней: 2";
    // A quote that is never closed makes the line unusable, so the prompt offers an empty default
    // and no error box appears.
    QTest::newRow("unreadable name file") << QList<int>{1} << QByteArray("\"never closed\r\n")
                                          << QStringList{nicknamePrompt("")} << "Всего уровней: 1";
    // Counting stops at the first missing number: levels 1, 2, 3 and 5 give 3, not 4.
    QTest::newRow("levels with a gap") << QList<int>{1, 2, 3, 5} << nameLine("Вася")
                                       << QStringList{nicknamePrompt("Вася")} << "Всего уровней: 3";
    // The first level is loaded before the name is asked: its message comes first, then no chain of
    // lower and lower levels, and the board stays the initial one.
    QTest::newRow("no level at all") << QList<int>{} << QByteArray()
                                     << QStringList{"message 48 [That's all] " + LastLevelMessage, nicknamePrompt("")}
                                     << "Всего уровней: 0";
}

// Form_Load is called directly because start() would clear the prompts that this test compares.
void TestGameStartup::startUp()
{
    QFETCH(QList<int>, levels);
    QFETCH(QByteArray, nameFile);
    QFETCH(QStringList, expectedCalls);
    QFETCH(QString, countText);

    GameStand stand;
    for (int number : levels)
        stand.writeLevel(number, Layout{}, QStringLiteral("Уровень номер %1").arg(number));
    if (!nameFile.isEmpty())
        stand.writeFile(QStringLiteral("LastPlayerName.txt"), nameFile);
    // The answer must be in place before Form_Load, which asks for the nickname while it runs.
    stand.prompts.inputAnswers = {QStringLiteral("Игрок")};
    GameWindow &window = stand.create();
    window.Form_Load();

    QCOMPARE(describeAll(stand.prompts.calls), expectedCalls);
    QCOMPARE(stand.text("Label10"), countText);
    QCOMPARE(stand.text("Label3"), QStringLiteral("Игрок"));
    QCOMPARE(window.session().PlayerName, QStringLiteral("Игрок"));
    QCOMPARE(stand.text("Label1"), QStringLiteral("0:0:0"));
    QVERIFY(!stand.timer("Timer2")->isActive());
    if (levels.isEmpty()) {
        // A separately initialised board is the reference for a game that found no level to load.
        Board initial;
        initialiseBoard(initial);
        QCOMPARE(window.session().board().Cells, initial.Cells);
        QCOMPARE(window.windowTitle(), QStringLiteral("Брумло"));
        // QCOMPARE needs the same type on both sides, hence the qint16 around the literal.
        QCOMPARE(window.session().LevelCount, qint16(0));
    } else {
        QCOMPARE(window.windowTitle(), QStringLiteral("Brumlo - Уровень номер 1"));
        QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 1"));
        QCOMPARE(stand.child<QScrollBar>("Scroller")->maximum(), int(window.session().LevelCount));
    }
}

// The file holds the last answer given, and a cancelled or cleared name still produces a line with
// two quotes.
void TestGameStartup::nameFileWrittenAtClose_data()
{
    QTest::addColumn<QStringList>("answers"); // the start-up prompt, then each press of Command2
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("typed name") << QStringList{"Вася"} << nameLine("Вася");
    QTest::newRow("cancelled") << QStringList{""} << QByteArray("\"\"\r\n");
    QTest::newRow("name with a comma") << QStringList{"Иван, Петров"} << nameLine("Иван, Петров");
    QTest::newRow("changed with Command2") << QStringList{"Вася", "Петя"} << nameLine("Петя");
    QTest::newRow("cleared with Command2") << QStringList{"Вася", ""} << QByteArray("\"\"\r\n");
}

void TestGameStartup::nameFileWrittenAtClose()
{
    QFETCH(QStringList, answers);
    QFETCH(QByteArray, expected);

    GameStand stand;
    stand.writeLevel(1, Layout{});
    // takeFirst() removes the start-up answer, so the loop below sees only the answers meant for
    // Command2. Each row therefore needs at least one answer.
    GameWindow &window = stand.start(answers.takeFirst());
    for (const QString &answer : std::as_const(answers)) {
        // The prompt opens during the click, so its answer is scripted beforehand.
        stand.prompts.inputAnswers = {answer};
        qobject_cast<QAbstractButton *>(stand.child("Command2"))->click();
        QCOMPARE(stand.text("Label3"), answer);
    }
    // Neither start-up nor a change of nickname writes the file; only closing does.
    QVERIFY(!QFile::exists(stand.path("LastPlayerName.txt")));

    window.show();
    QVERIFY(window.close());
    QCOMPARE(stand.readFile("LastPlayerName.txt"), expected);
    QVERIFY(stand.prompts.ofKind(PromptCall::Message).isEmpty());
}

// A failed write must not trap the player: the window closes after one warning that names the
// file, and the old name stays on disk.
void TestGameStartup::unwritableNameFileStillCloses()
{
    GameStand stand;
    stand.writeLevel(1, Layout{});
    stand.writeFile(QStringLiteral("LastPlayerName.txt"), nameLine("Старый"));
    // The old name file is written before this object exists, and the test is skipped if it
    // reports that it could not be set up.
    AsPlayer player(stand.dir.path());
    if (!player.ok())
        QSKIP(player.whyNot());
    QFile::setPermissions(stand.path("LastPlayerName.txt"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    GameWindow &window = stand.start(QStringLiteral("Новый"));
    window.show();

    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    const QList<PromptCall> messages = stand.prompts.ofKind(PromptCall::Message);
    // The count is checked first because the next lines index the list.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].style, int(MessageStyle::Exclamation));
    QVERIFY(messages[0].text.contains(QStringLiteral("LastPlayerName.txt")));
    QCOMPARE(stand.readFile("LastPlayerName.txt"), nameLine("Старый"));
}

// In a folder open to all (1777), another user's link in the place of the name file: the nickname prompt
// offers nothing of what it points at, and at the end the box names the link and its owner; the file it
// points at keeps every byte.
void TestGameStartup::nameFileThroughAnotherUsersLink()
{
    // Giving the link to another user with lchown needs root rights.
    if (::geteuid() != 0)
        QSKIP("another user's link needs the tests to run as root");
    if (const QByteArray why = AsPlayer::unavailable(); !why.isEmpty())
        QSKIP(why.constData());
    GameStand stand;
    stand.writeLevel(1, Layout{});
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString target = elsewhere.filePath(QStringLiteral("secret"));
    // The first line is deliberately a well-formed name line. If the link were followed, the
    // prompt would offer "root's first line" as its default and the check on defaultText would
    // fail.
    const QByteArray secret = "\"root's first line\"\r\nmore\r\n";
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(secret) == secret.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(stand.dir.path()).constData(), 01777), 0);
    const QString link = stand.path("LastPlayerName.txt");
    QVERIFY(QFile::link(target, link));
    // lchown changes the owner of the link itself and leaves its target alone. The box is later
    // expected to show this user as "nobody".
    QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);

    stand.prompts.inputAnswers = {QStringLiteral("Вася")};
    GameWindow &window = stand.create();
    window.Form_Load();
    const QList<PromptCall> inputs = stand.prompts.ofKind(PromptCall::Input);
    QCOMPARE(inputs.size(), 1);
    QCOMPARE(inputs[0].defaultText, QString());
    window.show();
    QVERIFY(window.close());

    const QList<PromptCall> messages = stand.prompts.ofKind(PromptCall::Message);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.contains(link) && messages[0].text.contains(QStringLiteral("nobody")),
             qPrintable(messages[0].text));
    // The link must survive as a link; replacing it with a regular file would also have left the
    // target's bytes intact.
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), secret);
}

// The key goes to whatever holds the focus, so this relies on cmdExit having it when the window
// opens. Leaving this way writes the name file just as close() does.
void TestGameStartup::enterRightAfterOpeningCloses()
{
    GameStand stand;
    stand.writeLevel(1, Layout{});
    GameWindow &window = stand.start(QStringLiteral("Вася"));
    window.show();
    QCOMPARE(window.focusWidget(), stand.child("cmdExit"));

    QTest::keyClick(window.focusWidget(), Qt::Key_Return);
    QVERIFY(!window.isVisible());
    QCOMPARE(stand.readFile("LastPlayerName.txt"), nameLine("Вася"));
}

// «_» takes the place of the missing caption button: the window goes down to the task bar, still open.
void TestGameStartup::minimiseButton()
{
    GameStand stand;
    GameWindow &window = stand.start();
    window.show();
    QVERIFY(!window.isMinimized());

    qobject_cast<QAbstractButton *>(stand.child("cmdMinimize"))->click();

    QVERIFY(window.isMinimized());
    QVERIFY(window.isVisible());
    // start() has emptied the list, so any entry here would come from the minimise click.
    QVERIFY(stand.prompts.calls.isEmpty());
}

void TestGameStartup::gameEndsWithItsLastWindow_data()
{
    QTest::addColumn<bool>("aboutOpen");

    QTest::newRow("game window alone") << false;
    QTest::newRow("about box still open") << true;
}

// Runs a real event loop, since the point under test is that the application quits by itself with
// code 0 once its last window is gone.
void TestGameStartup::gameEndsWithItsLastWindow()
{
    QFETCH(bool, aboutOpen);

    GameStand stand;
    stand.writeLevel(1, Layout{});
    GameWindow &window = stand.start();
    window.show();
    bool ranAfterClose = false;

    // The zero timer fires only once exec() is running. Closing the window before that would leave
    // nothing to end the loop.
    QTimer::singleShot(0, &window, [&] {
        if (aboutOpen)
            qobject_cast<QAbstractButton *>(stand.child("About"))->click();
        window.close();
        if (!aboutOpen)
            return;
        // The game goes on while the about box is open, and ends when it closes.
        QTimer::singleShot(50, [&] {
            // Set only if the loop is still alive 50 ms after the game window closed, so it proves
            // that the open about box kept the program running.
            ranAfterClose = true;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->objectName() == QLatin1String("frmAbout"))
                    top->close();
            }
        });
    });
    // If the application never quits, this ends the loop after 20 seconds with code 1, so the test
    // fails on the exit code instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(20000);

    QCOMPARE(QCoreApplication::exec(), 0);
    // With the game window alone the second timer is never started, so the flag stays false.
    QCOMPARE(ranAfterClose, aboutOpen);
    QVERIFY(!window.isVisible());
}

// Each row holds text that Qt could interpret: rich text tags, an HTML entity, and "[*]", which Qt
// treats in window titles as the place of the modified mark.
void TestGameStartup::textsFromFilesAreNotMarkup_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("holder");

    QTest::newRow("bold tags") << "<b>x</b>" << "<i>y</i>";
    QTest::newRow("picture tag") << "<img src=a.png>" << "&amp;";
    QTest::newRow("modified mark") << "до [*] после" << "[*]";
}

void TestGameStartup::textsFromFilesAreNotMarkup()
{
    QFETCH(QString, title);
    QFETCH(QString, holder);

    GameStand stand;
    // The holder's name is the quoted last field of the record line; writeLevel adds the line end.
    stand.writeLevel(1, Layout{}, title, "4,12,1,\"" + toCp1251(holder) + '"');
    GameWindow &window = stand.start(QStringLiteral("<u>me</u>"));
    window.show();

    // Asks the native window for its title, where "[*]" has already been processed; windowTitle()
    // would return the string as set and hide a lost mark. The handle exists only once the window
    // has been created natively, hence the show() above.
    QCOMPARE(window.windowHandle()->title(), QStringLiteral("Brumlo - ") + title);
    QCOMPARE(stand.text("Label4"), holder);
    QCOMPARE(stand.text("LevelName"), title);
    QCOMPARE(stand.text("Label3"), QStringLiteral("<u>me</u>"));
    // text() returns the source string whatever the format, so the comparisons above cannot tell
    // whether tags are rendered. With the default automatic format, "<b>x</b>" would appear as a
    // bold x.
    for (const QLabel *label : window.findChildren<QLabel *>())
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
}

// Letters the files cannot hold are named right after the nickname is given, before anything is written;
// the name file then keeps them as "?".
void TestGameStartup::nicknameLettersOutsideTheCodePage()
{
    GameStand stand;
    stand.writeLevel(1, Layout{});
    stand.prompts.inputAnswers = {QStringLiteral("Вася ☺")};
    GameWindow &window = stand.create();
    window.Form_Load();
    // The warning lists each unsupported letter once: "Вася ☺" and, further down, "Вася ☺☺" both
    // give «☺».
    const QString warning = QStringLiteral("В имени есть буквы, которых нет в кодировке файлов игры (Windows-1251): «☺». "
                                           "В рекорде и в файле имени они будут записаны знаком «?».");
    const QList<PromptCall> boxes = stand.prompts.ofKind(PromptCall::Message);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, warning);
    QCOMPARE(boxes[0].style, int(MessageStyle::Exclamation));
    // The window keeps the name as typed; the replacement affects only what goes into files.
    QCOMPARE(stand.text("Label3"), QStringLiteral("Вася ☺"));

    // The nickname command warns the same way; a name the code page holds gets no box.
    stand.prompts.calls.clear();
    // "Ё" lies outside the main run of Cyrillic letters but does exist in Windows-1251, so no
    // warning is due.
    stand.prompts.inputAnswers = {QStringLiteral("Ёлка")};
    window.Command2_Click();
    QCOMPARE(stand.prompts.messageTexts(), QStringList());
    stand.prompts.inputAnswers = {QStringLiteral("Вася ☺☺")};
    window.Command2_Click();
    QCOMPARE(stand.prompts.messageTexts(), QStringList{warning});

    window.show();
    QVERIFY(window.close());
    QCOMPARE(stand.readFile("LastPlayerName.txt"), nameLine("Вася ??"));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestGameStartup)
#include "test_game_startup.moc"
