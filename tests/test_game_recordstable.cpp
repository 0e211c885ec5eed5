// SPDX-License-Identifier: MIT
// The game's table of records, «Рекорды»: what it lists for each folder of the table, how the person
// sorts it and chooses a row, and F2 in the game window.
#include "bestrun.h"
#include "language.h"
#include "levelrecords.h"
#include "recordfolders.h"
#include "recordswindow.h"
#include "test_game_support.h"
#include "testfiles.h"

#include <QHeaderView>
#include <QLabel>
#include <QTranslator>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace brumlo;

namespace {

// The table as the person sees it, row by row in its present order.
QList<ShownRow> shownRows(const RecordsWindow &window)
{
    QList<ShownRow> rows;
    const QAbstractItemModel *model = window.table()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto text = [&](int column) { return model->index(row, column).data().toString(); };
        const bool readable = !model->index(row, RecordsWindow::TitleColumn).data(Qt::FontRole).value<QFont>().italic();
        rows.append({text(RecordsWindow::NumberColumn).toInt(), readable ? text(RecordsWindow::TitleColumn) : QString(),
                     text(RecordsWindow::TimeColumn), text(RecordsWindow::HolderColumn), readable});
    }
    return rows;
}

QList<int> shownNumbers(const RecordsWindow &window)
{
    QList<int> numbers;
    for (const ShownRow &row : shownRows(window))
        numbers.append(row.number);
    return numbers;
}

void clickHeader(RecordsWindow &window, int column)
{
    QHeaderView *header = window.table()->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// The width the view itself asks for a column's texts, as resizing a column to its contents takes it.
struct ColumnHints : QTableView
{
    static int of(const QTableView *table, int column) { return (table->*(&ColumnHints::sizeHintForColumn))(column); }
};

QPoint rowCentre(const RecordsWindow &window, int row)
{
    return window.table()->visualRect(window.table()->model()->index(row, RecordsWindow::TitleColumn)).center();
}

} // namespace

class TestGameRecordsTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsEveryCountedLevel_data();
    void listsEveryCountedLevel();
    void ownRecordsStandOut();
    void sortsByAnyColumn();
    void enterOrDoubleClickChoosesEscCloses();
    void f2OpensTheTableWhereverTheFocusIs_data();
    void f2OpensTheTableWhereverTheFocusIs();
    void enterPlaysTheChosenLevel();
    void doubleClickAndSortThroughTheWindow();
    void ownRecordsInTheGame();
    void noTableInTheEditorsTrial();
    void layoutFits_data();
    void layoutFits();
    void ownBestsColumn();
};

void TestGameRecordsTable::listsEveryCountedLevel_data()
{
    QTest::addColumn<QString>("folder");
    for (const QString &name : recordFolderNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestGameRecordsTable::listsEveryCountedLevel()
{
    QFETCH(QString, folder);
    QTemporaryDir temp;
    const QDir dir(temp.path());
    QList<ShownRow> expected = makeRecordFolder(dir, folder);
    const QList<RecordRow> rows = readRecords(dir, int(expected.size()));
    const int current = int(expected.size() + 1) / 2;
    RecordsWindow window(rows, current, QStringLiteral("Вася"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.windowTitle(), QStringLiteral("Рекорды"));
    QCOMPARE(window.table()->model()->headerData(RecordsWindow::TitleColumn, Qt::Horizontal).toString(),
             QStringLiteral("Название"));
    QCOMPARE(shownRows(window), expected);
    // The current level is selected and in sight, and the table has the keys.
    QCOMPARE(window.selectedLevel(), current);
    const QRect currentCell = window.table()->visualRect(
        window.table()->model()->index(current - 1, RecordsWindow::NumberColumn));
    QVERIFY(window.table()->viewport()->rect().contains(currentCell.center()));
    QVERIFY(window.table()->hasFocus() || QApplication::focusWidget() == window.table());
    // An unreadable level says why.
    for (const RecordRow &row : rows) {
        if (!row.readable()) {
            QCOMPARE(window.table()->model()->index(row.number - 1, RecordsWindow::TitleColumn).data().toString(),
                     QStringLiteral("повреждён: прочитано 200 из 361 значений поля"));
        }
    }
}

void TestGameRecordsTable::ownRecordsStandOut()
{
    QTemporaryDir temp;
    const QDir dir(temp.path());
    makeRecordFolder(dir, QStringLiteral("some records"));
    RecordsWindow window(readRecords(dir, 4), 1, QStringLiteral("Петя"));
    QVERIFY(!window.standsOut(1)); // Вася's
    QVERIFY(!window.standsOut(2)); // no record
    QVERIFY(window.standsOut(3));
    QVERIFY(!window.standsOut(4)); // held under no name
    RecordsWindow nameless(readRecords(dir, 4), 1, QString());
    QVERIFY(nameless.standsOut(4));
    QVERIFY(!nameless.standsOut(2));
}

void TestGameRecordsTable::sortsByAnyColumn()
{
    QTemporaryDir temp;
    const QDir dir(temp.path());
    makeRecordFolder(dir, QStringLiteral("some records"));
    // Level 5's record of ten minutes sorts after 0:59:9, though its text sorts before it.
    writeLevel(dir, 5, recordLevelBytes(QStringLiteral("Долгий"), QStringLiteral("0,0,10,\"Аня\"")));
    RecordsWindow window(readRecords(dir, 5), 2, QStringLiteral("Вася"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(shownNumbers(window), (QList<int>{1, 2, 3, 4, 5}));

    clickHeader(window, RecordsWindow::TimeColumn);
    // Fastest first; a level without a record last.
    QCOMPARE(shownNumbers(window), (QList<int>{3, 4, 1, 5, 2}));
    clickHeader(window, RecordsWindow::TimeColumn);
    QCOMPARE(shownNumbers(window), (QList<int>{2, 5, 1, 4, 3}));
    clickHeader(window, RecordsWindow::TitleColumn);
    // Latin before Cyrillic, then «Без рекорда», «Долгий», «Ничей», «С рекордом».
    QCOMPARE(shownNumbers(window), (QList<int>{3, 2, 5, 4, 1}));
    clickHeader(window, RecordsWindow::HolderColumn);
    QCOMPARE(shownNumbers(window).mid(2), (QList<int>{5, 1, 3})); // the two without a holder first
    clickHeader(window, RecordsWindow::NumberColumn);
    QCOMPARE(shownNumbers(window), (QList<int>{1, 2, 3, 4, 5}));
    // The selection follows its level through every sort.
    QCOMPARE(window.selectedLevel(), 2);
    // Ctrl+click on it takes the selection away: no level is selected, though the row keeps the focus.
    QTest::mouseClick(window.table()->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(window, 1));
    QVERIFY(window.table()->selectionModel()->currentIndex().isValid());
    QCOMPARE(window.selectedLevel(), 0);
}

void TestGameRecordsTable::enterOrDoubleClickChoosesEscCloses()
{
    QTemporaryDir temp;
    const QDir dir(temp.path());
    makeRecordFolder(dir, QStringLiteral("some records"));
    const QList<RecordRow> rows = readRecords(dir, 4);
    {
        RecordsWindow window(rows, 1, {});
        QSignalSpy chosen(&window, &RecordsWindow::levelChosen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(window.table(), Qt::Key_Down);
        QTest::keyClick(window.table(), Qt::Key_Down);
        QTest::keyClick(window.table(), Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toInt(), 3);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
    }
    {
        RecordsWindow window(rows, 1, {});
        QSignalSpy chosen(&window, &RecordsWindow::levelChosen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        clickHeader(window, RecordsWindow::NumberColumn); // descending: 4, 3, 2, 1
        // A double-click as the platform delivers it: the first click, then the double-click.
        QTest::mouseClick(window.table()->viewport(), Qt::LeftButton, {}, rowCentre(window, 0));
        QVERIFY(window.isVisible()); // one click only selects
        QTest::mouseDClick(window.table()->viewport(), Qt::LeftButton, {}, rowCentre(window, 0));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(window.chosenLevel(), 4);
    }
    {
        RecordsWindow window(rows, 2, {});
        QSignalSpy chosen(&window, &RecordsWindow::levelChosen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(window.table(), Qt::Key_Down);
        QTest::keyClick(window.table(), Qt::Key_Escape);
        QVERIFY(chosen.isEmpty());
        QCOMPARE(window.chosenLevel(), 0);
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(!window.isVisible());
    }
}


namespace {

// A game on a folder of four levels with records, started as Вася, shown and active.
struct RecordsStand : GameStand
{
    QList<ShownRow> expected;

    RecordsStand()
    {
        expected = makeRecordFolder(QDir(dir.path()), QStringLiteral("some records"));
        start();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    RecordsWindow *records() const { return window->findChild<RecordsWindow *>(); }

    // F2 sent where the focus is, as the keyboard sends it.
    void pressF2() const { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2); }
};

} // namespace

void TestGameRecordsTable::f2OpensTheTableWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("X, as at the start") << "cmdExit";
    QTest::newRow("the clock box") << "Picture1";
    QTest::newRow("a button") << "Command3";
    QTest::newRow("the level choice's number") << "Text1";
}

void TestGameRecordsTable::f2OpensTheTableWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    RecordsStand stand;
    if (focus == QLatin1String("Text1"))
        stand.window->Command3_Click();
    stand.child(qPrintable(focus))->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), stand.child(qPrintable(focus)));
    stand.key(Qt::Key_Right); // an attempt in progress
    stand.child(qPrintable(focus))->setFocus();
    // The clock runs on while the table is open, and a loaded machine may let a tick of it pass: its value
    // is compared apart from the rest of what the player sees, and it never goes back.
    const auto clockApart = [&stand] {
        QString seen = stand.seen();
        seen.replace(QRegularExpression(QStringLiteral("clock \\d+:\\d+:\\d+")), QStringLiteral("clock -"));
        const GameWindow &game = *stand.window;
        return std::pair(seen, game.session().player().ClockMinutes * 600 + game.session().player().ClockSeconds * 10 + game.session().player().ClockTenths);
    };
    const auto before = clockApart();
    const QStringList files = entries(stand.dir.path());

    stand.pressF2();
    RecordsWindow *records = stand.records();
    QVERIFY(records);
    QVERIFY(records->isVisible());
    QVERIFY(records->isModal());
    QCOMPARE(records->windowTitle(), QStringLiteral("Рекорды"));
    QCOMPARE(shownRows(*records), stand.expected);
    QCOMPARE(records->selectedLevel(), 1);
    QTRY_COMPARE(QApplication::focusWidget(), records->table());
    // F2 again inside the table opens no second one.
    QTest::keyClick(records->table(), Qt::Key_F2);
    QCOMPARE(stand.window->findChildren<RecordsWindow *>().size(), 1);

    QTest::keyClick(records->table(), Qt::Key_Down);
    QTest::keyClick(records->table(), Qt::Key_Escape);
    QVERIFY(!records->isVisible());
    // Esc changes nothing: the attempt goes on, and the keys go to the clock box.
    const auto after = clockApart();
    QCOMPARE(after.first, before.first);
    QVERIFY2(after.second >= before.second, qPrintable(stand.seen()));
    QCOMPARE(stand.window->session().LevelIndex, qint16(1));
    QTRY_COMPARE(QApplication::focusWidget(), stand.child("Picture1"));
    QCOMPARE(entries(stand.dir.path()), files);
    QVERIFY(stand.prompts.calls.isEmpty());
}

void TestGameRecordsTable::enterPlaysTheChosenLevel()
{
    RecordsStand stand;
    stand.child("Picture1")->setFocus();
    stand.key(Qt::Key_Right);
    QVERIFY(stand.timer("Timer2")->isActive());

    stand.pressF2();
    RecordsWindow *records = stand.records();
    QVERIFY(records);
    QTest::keyClick(records->table(), Qt::Key_Down);
    QTest::keyClick(records->table(), Qt::Key_Down);
    QTest::keyClick(records->table(), Qt::Key_Return);
    QVERIFY(!stand.records() || !stand.records()->isVisible());
    // Level 3, as «ok» of the level choice loads it: the attempt dropped, nothing written.
    QCOMPARE(stand.window->session().LevelIndex, qint16(3));
    QCOMPARE(stand.seen(), QStringLiteral("avatar 1,1 right | clock 0:0:0 stopped | record \"Петя\" 0:5:0 | "
                                          "Brumlo - Left, right | Уровень 3"));
    QCOMPARE(stand.child<QScrollBar>("Scroller")->value(), 3);
    QTRY_COMPARE(QApplication::focusWidget(), stand.child("Picture1"));
    QVERIFY(stand.prompts.calls.isEmpty());
    // The keys play the new level at once.
    stand.key(Qt::Key_Down);
    QCOMPARE(stand.avatar(), QPoint(1, 2));

    // Opened again, the table selects the level now played.
    stand.pressF2();
    QVERIFY(stand.records());
    QCOMPARE(stand.records()->selectedLevel(), 3);
    QTest::keyClick(stand.records()->table(), Qt::Key_Escape);
}

void TestGameRecordsTable::doubleClickAndSortThroughTheWindow()
{
    RecordsStand stand;
    stand.pressF2();
    RecordsWindow *records = stand.records();
    QVERIFY(records);
    clickHeader(*records, RecordsWindow::TimeColumn); // fastest first: level 3's 0:5:0
    QCOMPARE(shownNumbers(*records), (QList<int>{3, 4, 1, 2}));
    QTest::mouseClick(records->table()->viewport(), Qt::LeftButton, {}, rowCentre(*records, 1));
    QTest::mouseDClick(records->table()->viewport(), Qt::LeftButton, {}, rowCentre(*records, 1));
    QCOMPARE(stand.window->session().LevelIndex, qint16(4));
    QCOMPARE(stand.text("Label2"), QStringLiteral("Уровень 4"));
    QTRY_COMPARE(QApplication::focusWidget(), stand.child("Picture1"));
}

void TestGameRecordsTable::ownRecordsInTheGame()
{
    RecordsStand stand;
    stand.prompts.inputAnswers = {QStringLiteral("Петя")};
    stand.window->Command2_Click();
    stand.pressF2();
    QVERIFY(stand.records());
    QVERIFY(stand.records()->standsOut(3));
    QVERIFY(!stand.records()->standsOut(1));
    QTest::keyClick(stand.records()->table(), Qt::Key_Escape);
}

void TestGameRecordsTable::noTableInTheEditorsTrial()
{
    ScriptedPrompts prompts;
    Board board;
    initialiseBoard(board);
    GameWindow trial(prompts, LevelSource::oneBoard(board.Cells, QStringLiteral("Проба")));
    trial.Form_Load();
    trial.show();
    QTest::keyClick(trial.findChild<QWidget *>(QStringLiteral("Picture1")), Qt::Key_F2);
    QVERIFY(!trial.findChild<RecordsWindow *>());
}

void TestGameRecordsTable::layoutFits_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("desktopPoints"); // 0: the toolkit's default font

    for (const int points : {0, 12}) {
        const QByteArray size = points ? QByteArray::number(points) + " pt desktop font" : "default font";
        QTest::addRow("Russian, %s", size.constData()) << false << points;
        QTest::addRow("English, %s", size.constData()) << true << points;
    }
}

// The table as it opens, in either language and at a larger desktop font: no row numbers of its own
// beside the level's number, every heading whole beside its sort arrow, every cell's text whole, and the
// key help wrapped within the window, which keeps its size.
void TestGameRecordsTable::layoutFits()
{
    QFETCH(bool, english);
    QFETCH(int, desktopPoints);

    const QFont desktop = QApplication::font();
    auto restore = qScopeGuard([&] {
        QApplication::setFont(desktop);
        for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    });
    if (english)
        QVERIFY(installLanguage(windowTexts(), QStringLiteral("en")));
    if (desktopPoints)
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), desktopPoints));

    QList<RecordRow> rows;
    for (int number = 1; number <= 14; ++number) {
        RecordRow row;
        row.number = number;
        row.title = number == 3 ? QStringLiteral("Лабиринт с очень длинным названием, почти в сорок девять") : QStringLiteral("Уровень %1").arg(number);
        if (number % 2 == 0)
            row.record = LevelRecord(RunTime{qint16(number == 10 ? 10 : 0), 59, 9},
                                     number == 4 ? QStringLiteral("Вася") : QStringLiteral("Константин"));
        if (number == 7) {
            row.problem = RecordRowProblem::NotWhole;
            row.cellsRead = 200;
        }
        rows.append(row);
    }
    RecordsWindow window(rows, 3, QStringLiteral("Вася"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.size(), twipsSize(6600, 4500));
    QTableView *table = window.table();
    QVERIFY(!table->verticalHeader()->isVisible());
    const QHeaderView *header = table->horizontalHeader();
    // Every column in sight as the table opens, each heading whole beside its sort arrow, and the texts
    // under it whole, but for long titles, which give way (and are whole in their tooltips).
    const int arrow = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header)
                      + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < RecordsWindow::ColumnCount; ++column) {
        const QString heading = table->model()->headerData(column, Qt::Horizontal).toString();
        const int size = header->sectionSize(column);
        QVERIFY2(header->sectionViewportPosition(column) >= 0
                     && header->sectionViewportPosition(column) + size <= table->viewport()->width(),
                 qPrintable(QStringLiteral("«%1» at %2 px, %3 px wide, in %4").arg(heading)
                                .arg(header->sectionViewportPosition(column)).arg(size).arg(table->viewport()->width())));
        const int needs = header->fontMetrics().horizontalAdvance(heading) + arrow;
        QVERIFY2(size >= needs, qPrintable(QStringLiteral("«%1»: %2 px, needs %3").arg(heading).arg(size).arg(needs)));
        if (column != RecordsWindow::TitleColumn)
            QVERIFY2(size >= ColumnHints::of(table, column),
                     qPrintable(QStringLiteral("under «%1»: %2 px, needs %3").arg(heading).arg(size)
                                    .arg(ColumnHints::of(table, column))));
    }
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QModelIndex title = table->model()->index(row, RecordsWindow::TitleColumn);
        QCOMPARE(title.data(Qt::ToolTipRole).toString(), title.data().toString());
    }
    const auto *keys = window.findChild<QLabel *>(QStringLiteral("lblKeys"));
    QVERIFY(keys);
    QVERIFY(window.rect().contains(keys->geometry()));
    QVERIFY2(keys->fontMetrics().horizontalAdvance(keys->text()) > keys->width() || !english,
             "the English key help is expected to need more than one line");
    QVERIFY2(keys->height() >= keys->heightForWidth(keys->width()), qPrintable(keys->text()));
}

// «Твой лучший»: the player's own best of each level beside the record, read from the bests kept for that
// player and board; none for another player's best, a best of an older board, or a level that does not read.
void TestGameRecordsTable::ownBestsColumn()
{
    QTemporaryDir temp;
    QTemporaryDir bests;
    const QDir dir(temp.path());
    Board board;
    initialiseBoard(board);
    board.Cells.set(1, 1, CellStart);
    board.Cells.set(3, 1, CellFinish);
    const LevelRecord annsRecord{RunTime{0, 5, 0}, QStringLiteral("Ann")};
    Board older = board;
    older.Cells.set(9, 9, CellWall);
    for (int number = 1; number <= 4; ++number)
        QVERIFY(writeAll(dir.filePath(levelFileName(number)), levelFileBytes(board.Cells, QStringLiteral("Уровень %1").arg(number), &annsRecord)));
    QVERIFY(writeAll(dir.filePath(levelFileName(5)), "255\r\n"));
    const auto keep = [&](int number, const QString &player, RunTime time, const Grid &cells) {
        const RecordRun run{LevelRecord{time, player}, gridDigest(cells),
                            {{FacingRight, 0}, {FacingRight, qint32(time.inTenths() * 100)}}};
        QVERIFY(writeAll(bestRunPathFor(bests.path(), dir.filePath(levelFileName(number)), player), recordRunBytes(run)));
    };
    keep(1, QStringLiteral("Вася"), RunTime{0, 7, 0}, board.Cells);
    keep(2, QStringLiteral("Ann"), RunTime{0, 5, 0}, board.Cells);
    keep(3, QStringLiteral("Вася"), RunTime{0, 6, 0}, older.Cells);
    keep(4, QStringLiteral("Вася"), RunTime{1, 2, 3}, board.Cells);

    QList<RecordRow> rows = readRecords(dir, 5);
    readBestTimes(rows, dir, bests.path(), QStringLiteral("Вася"));
    RecordsWindow window(rows, 1, QStringLiteral("Вася"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QAbstractItemModel *model = window.table()->model();
    QCOMPARE(model->headerData(RecordsWindow::BestColumn, Qt::Horizontal).toString(), QStringLiteral("Твой лучший"));
    QCOMPARE(model->columnCount(), RecordsWindow::BestColumn + 1);
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown.append(model->index(row, RecordsWindow::BestColumn).data().toString());
    QCOMPARE(shown, (QStringList{QStringLiteral("0:7:0"), QString(), QString(), QStringLiteral("1:2:3"), QString()}));
    // Sorted by it, the fastest first and the levels without a best last.
    window.table()->sortByColumn(RecordsWindow::BestColumn, Qt::AscendingOrder);
    QCOMPARE(shownNumbers(window).mid(0, 2), (QList<int>{1, 4}));

    // Another player, or no folder of bests: no column.
    for (const QString &folder : {bests.path(), QString()}) {
        QList<RecordRow> others = readRecords(dir, 5);
        readBestTimes(others, dir, folder, folder.isEmpty() ? QStringLiteral("Вася") : QStringLiteral("Петя"));
        RecordsWindow plain(others, 1, QStringLiteral("Петя"));
        QCOMPARE(plain.table()->model()->columnCount(), int(RecordsWindow::ColumnCount));
    }
}

QTEST_MAIN(TestGameRecordsTable)
#include "test_game_recordstable.moc"
