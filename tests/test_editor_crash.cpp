// SPDX-License-Identifier: MIT
// An editor drawing through its window's handlers, killed with SIGKILL at random moments a few hundred
// times: each next start offers a board that the editor had drawn, never an older one than the start
// before offered, never a mixture; no file named Level* appears, and nothing piles up in the folder.
#include "helperprocess.h"
#include "editordrawing.h"
#include "keptboard.h"
#include "levelfile.h"
#include "testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

using namespace brumlo;

class TestEditorCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedEditorOffersWhatItDrew();
    void killMidStrokeKeepsTheStroke_data();
    void killMidStrokeKeepsTheStroke();
    void signalledEditorKeepsItsBoard_data();
    void signalledEditorKeepsItsBoard();
};

namespace {

constexpr int Kills = 200;

QByteArray lineFrom(QProcess &process)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(10000))
            return {};
    }
    return process.readLine().trimmed();
}

} // namespace

void TestEditorCrash::killedEditorOffersWhatItDrew()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QRandomGenerator random(20261225);
    int lastOffered = -1;
    int restored = 0;
    // The kills fall within the first 30 ms of drawing. Until some run has kept a board, each run that finds
    // none is given twice as long: a loaded machine may not bring a run to its first keeping that soon.
    int windowUs = 30000;
    for (int kill = 1; kill <= Kills; ++kill) {
        QProcess editor;
        endWithThisTest(editor);
        editor.start(QStringLiteral(BRUMLO_EDITOR_CRASH_DRIVER), {QStringLiteral("draw"), dir.path()});
        const QByteArray offer = lineFrom(editor);
        QVERIFY2(offer.startsWith("offered "), qPrintable(QStringLiteral("run %1: %2").arg(kill).arg(QString::fromUtf8(offer))));
        QCOMPARE(lineFrom(editor), QByteArray("ready"));
        if (kill > 1 && offer == "offered none")
            windowUs = std::min(windowUs * 2, 2000000);
        QThread::usleep(random.bounded(windowUs));
        if (offer != "offered none")
            windowUs = 30000;
        ::kill(pid_t(editor.processId()), SIGKILL);
        QVERIFY(editor.waitForFinished(10000));
        QCOMPARE(editor.exitStatus(), QProcess::CrashExit);

        const QList<QByteArray> words = offer.split(' ');
        if (words.value(1) == "none") {
            // Only before anything was kept.
            QCOMPARE(lastOffered, -1);
        } else {
            const int step = words.value(1).toInt();
            const QString title = drawing::titleOfStep(step);
            // The board of the step its title names, or of the next one, whose title had not come yet.
            const QByteArray hash = words.value(2);
            QVERIFY2(hash == drawing::hashOf(drawing::boardAfter(step).Cells, title)
                         || hash == drawing::hashOf(drawing::boardAfter(step + 1).Cells, title),
                     qPrintable(QStringLiteral("run %1 offered a board never drawn (step %2)").arg(kill).arg(step)));
            QVERIFY2(step >= lastOffered, qPrintable(QStringLiteral("run %1 went back from step %2 to %3")
                                                          .arg(kill).arg(lastOffered).arg(step)));
            lastOffered = step;
            ++restored;
        }
        const QStringList names = entries(dir.path());
        QVERIFY2(names.filter(QRegularExpression(QStringLiteral("^level"), QRegularExpression::CaseInsensitiveOption))
                     .isEmpty(),
                 qPrintable(names.join(QLatin1Char(' '))));
        // Nothing piles up: one kept file, and at most the one write of it that the kill cut short (the next
        // start takes the earlier ones away), besides one of each run that had nothing to take back and was
        // killed writing its first; beside them only lock files, which the next start clears.
        const QString listed = QString::number(kill) + QLatin1Char(' ') + names.join(QLatin1Char(' '));
        QVERIFY2(names.filter(QRegularExpression(QStringLiteral("^\\.brumlo-kept\\."))).size() <= 1, qPrintable(listed));
        QVERIFY2(names.filter(QRegularExpression(QStringLiteral("^\\.brumlo-tmp\\."))).size() <= 1 + kill - restored,
                 qPrintable(listed));
        QVERIFY2(names.filter(QRegularExpression(QStringLiteral("^\\.brumlo-(kept|tmp|lock)\\."))).size() == names.size(),
                 qPrintable(listed));
    }
    // A run killed before its first keeping offers nothing to the next; that can only be among the first.
    QVERIFY2(restored >= Kills * 9 / 10, qPrintable(QStringLiteral("only %1 runs got a board back").arg(restored)));
    QVERIFY(lastOffered > Kills / 2);
}

void TestEditorCrash::killMidStrokeKeepsTheStroke_data()
{
    QTest::addColumn<int>("killAfterMs"); // from the stroke's first cell

    QTest::newRow("1 s into the stroke") << 1000;
    QTest::newRow("1.3 s into the stroke") << 1300;
    QTest::newRow("2 s into the stroke") << 2000;
}

// Killed with the mouse button still held: the next start offers the stroke as far as it had got half a
// second before the kill, and a board the stroke passed through, never a mixture.
void TestEditorCrash::killMidStrokeKeepsTheStroke()
{
    QFETCH(int, killAfterMs);
    // The keeping lags a change by at most 500 ms; the rest allows for a machine under load, whose
    // lines reach this test late (which only makes the check easier) and whose timers tick late.
    constexpr int AllowedLossMs = 500 + 250;

    QTemporaryDir dir;
    QProcess editor;
    endWithThisTest(editor);
    editor.start(QStringLiteral(BRUMLO_EDITOR_CRASH_DRIVER), {QStringLiteral("stroke"), dir.path()});
    QCOMPARE(lineFrom(editor), QByteArray("ready"));
    QElapsedTimer clock;
    QList<qint64> cellSeenAt; // when the K-th cell's line arrived, from the first
    while (cellSeenAt.isEmpty() || clock.elapsed() < killAfterMs) {
        const QByteArray line = lineFrom(editor);
        QVERIFY2(line.startsWith("cell "), line.constData());
        if (cellSeenAt.isEmpty())
            clock.start();
        cellSeenAt.append(clock.elapsed());
    }
    const qint64 killedAt = clock.elapsed();
    ::kill(pid_t(editor.processId()), SIGKILL);
    QVERIFY(editor.waitForFinished(10000));

    QProcess next;
    endWithThisTest(next);
    next.start(QStringLiteral(BRUMLO_EDITOR_CRASH_DRIVER), {QStringLiteral("offer"), dir.path()});
    const QByteArray offer = lineFrom(next);
    QVERIFY(next.waitForFinished(10000));
    QVERIFY2(offer.startsWith("offered ") && offer != "offered none" && offer != "offered other", offer.constData());
    const int kept = offer.mid(8).toInt();
    const int due = int(std::count_if(cellSeenAt.begin(), cellSeenAt.end(),
                                      [&](qint64 at) { return at <= killedAt - AllowedLossMs; }));
    qInfo("%d cells drawn before the kill, %d of them due to be kept, %d kept", int(cellSeenAt.size()), due, kept);
    QVERIFY2(kept >= due, qPrintable(QStringLiteral("only %1 of the %2 cells drawn %3 ms before the kill")
                                         .arg(kept).arg(due).arg(AllowedLossMs)));
}

void TestEditorCrash::signalledEditorKeepsItsBoard_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QStringList>("actions"); // done after the drawing, before the signal (editorcrashdriver.cpp)
    QTest::newRow("SIGTERM") << int(SIGTERM) << QStringList();
    QTest::newRow("SIGHUP") << int(SIGHUP) << QStringList();
    // The reset's board is kept by nothing but the timer, and the kill comes first: only the drawing it
    // replaced is on disk, kept by the reset itself.
    QTest::newRow("«Сброс», then SIGKILL") << int(SIGKILL) << QStringList{"reset"};
    // Redone, the reset or the load replaces the drawing again; undo still reaches it, so it stays kept.
    QTest::newRow("«Сброс», Ctrl+Z, Ctrl+Y, then SIGKILL") << int(SIGKILL) << QStringList{"reset", "undo", "redo"};
    QTest::newRow("«Загрузить», Ctrl+Z, Ctrl+Y, then SIGKILL") << int(SIGKILL) << QStringList{"load", "undo", "redo"};
    // Kept, then undone back to the new board: redo still reaches the drawing, so it stays kept.
    QTest::newRow("kept, undone back to the new board, then SIGKILL") << int(SIGKILL) << QStringList{"kept", "start"};
}

// A logout or a shutdown sends SIGTERM or SIGHUP: the editor keeps the board it was drawing, the last
// change too, and ends as «X» does; a drawing that «Сброс» replaced is kept by the reset, so a kill right
// after loses it neither, nor one after the reset or load was undone and redone, nor one undone back to
// the new board that redo still reaches. The next start offers exactly that board; killed in its turn, the
// start after offers it (or what was drawn on from it) again.
void TestEditorCrash::signalledEditorKeepsItsBoard()
{
    QFETCH(int, signal);
    QFETCH(QStringList, actions);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (actions.contains(QStringLiteral("load")))
        QVERIFY(QFile::copy(QFINDTESTDATA("fixtures/editor/game-record.level"), QDir(dir.path()).filePath(QStringLiteral("Level1"))));
    constexpr int Steps = 12;
    QProcess editor;
    endWithThisTest(editor);
    const QStringList arguments = QStringList{QStringLiteral("terminate"), dir.path(), QString::number(Steps)} + actions;
    editor.start(QStringLiteral(BRUMLO_EDITOR_CRASH_DRIVER), arguments);
    const QByteArray drew = lineFrom(editor);
    QCOMPARE(drew, "drew " + QByteArray::number(Steps) + ' ' + drawing::hashOf(drawing::boardAfter(Steps).Cells, drawing::titleOfStep(Steps)));
    ::kill(pid_t(editor.processId()), signal);
    QVERIFY(editor.waitForFinished(10000));
    QCOMPARE(editor.exitStatus(), signal == SIGKILL ? QProcess::CrashExit : QProcess::NormalExit);
    if (signal != SIGKILL)
        QCOMPARE(editor.exitCode(), 0);

    for (int start = 0; start < 2; ++start) {
        QProcess next;
        endWithThisTest(next);
        next.start(QStringLiteral(BRUMLO_EDITOR_CRASH_DRIVER), {QStringLiteral("draw"), dir.path()});
        const QByteArray offer = lineFrom(next);
        QCOMPARE(lineFrom(next), QByteArray("ready"));
        ::kill(pid_t(next.processId()), SIGKILL);
        QVERIFY(next.waitForFinished(10000));
        const QList<QByteArray> words = offer.split(' ');
        QCOMPARE(words.value(0), QByteArray("offered"));
        if (start == 0)
            QCOMPARE(offer, "offered" + drew.mid(4));
        else
            QVERIFY2(words.value(1).toInt() >= Steps, offer.constData());
    }
}

QTEST_GUILESS_MAIN(TestEditorCrash)
#include "test_editor_crash.moc"
