// SPDX-License-Identifier: MIT
// An editor drawing through its window's handlers, killed with SIGKILL at random moments a few hundred
// times: each next start offers a board that the editor had drawn, never an older one than the start
// before offered, never a mixture; no file named Level* appears, and nothing piles up in the folder.
#include "editordrawing.h"
#include "keptboard.h"
#include "levelfile.h"
#include "testfiles.h"

#include <QCryptographicHash>
#include <QDir>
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
};

namespace {

constexpr int Kills = 200;

QByteArray hashOf(const Grid &cells, const QString &title)
{
    return QCryptographicHash::hash(levelFileBytes(cells, title), QCryptographicHash::Sha1).toHex();
}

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
    for (int kill = 1; kill <= Kills; ++kill) {
        QProcess editor;
        editor.start(QStringLiteral(BRUMLO_EDITOR_CRASH_DRIVER), {QStringLiteral("draw"), dir.path()});
        const QByteArray offer = lineFrom(editor);
        QVERIFY2(offer.startsWith("offered "), qPrintable(QStringLiteral("run %1: %2").arg(kill).arg(QString::fromUtf8(offer))));
        QCOMPARE(lineFrom(editor), QByteArray("ready"));
        QThread::usleep(random.bounded(30000));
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
            QVERIFY2(hash == hashOf(drawing::boardAfter(step).Cells, title)
                         || hash == hashOf(drawing::boardAfter(step + 1).Cells, title),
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

QTEST_GUILESS_MAIN(TestEditorCrash)
#include "test_editor_crash.moc"
