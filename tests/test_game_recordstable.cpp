// SPDX-License-Identifier: MIT
// The game's table of records, «Рекорды»: what it lists for each folder of the table, how the person
// sorts it and chooses a row, and F2 in the game window.
#include "levelrecords.h"
#include "recordfolders.h"
#include "recordswindow.h"
#include "test_game_support.h"

#include <QHeaderView>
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

QTEST_MAIN(TestGameRecordsTable)
#include "test_game_recordstable.moc"
