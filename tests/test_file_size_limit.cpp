// SPDX-License-Identifier: MIT
// Both programs started under a file-size limit: they ignore the signal that would end them at the first
// write past it, so that the write fails with its error and the usual box tells it (the write faults test
// shows the box). Each program runs in a scratch folder until it is seen to ignore the signal.
#include "helperprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>

class TestFileSizeLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void programsIgnoreTheLimitsSignal_data();
    void programsIgnoreTheLimitsSignal();
};

namespace {

// The signals the process ignores, from its status in /proc; 0 when it cannot be read.
quint64 ignoredSignals(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    }
    return 0;
}

} // namespace

void TestFileSizeLimit::programsIgnoreTheLimitsSignal_data()
{
    QTest::addColumn<QString>("program");

    QTest::newRow("the game") << QStringLiteral(BRUMLO_GAME_PROGRAM);
    QTest::newRow("the editor") << QStringLiteral(BRUMLO_EDITOR_PROGRAM);
}

void TestFileSizeLimit::programsIgnoreTheLimitsSignal()
{
    QFETCH(QString, program);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    // As "ulimit -f 0" does: no file may grow past 0 bytes.
    brumlo::endWithThisTest(process, [] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(program, QStringList());
    QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));

    // The game waits at its nickname prompt, the editor in its window: either keeps running.
    const quint64 fileSizeSignal = quint64(1) << (SIGXFSZ - 1);
    QElapsedTimer waited;
    waited.start();
    bool ignored = false;
    while (!ignored && process.state() == QProcess::Running && waited.elapsed() < 30000) {
        ignored = (ignoredSignals(process.processId()) & fileSizeSignal) != 0;
        if (!ignored)
            QThread::msleep(20);
    }
    const bool running = process.state() == QProcess::Running;
    process.kill();
    process.waitForFinished(10000);
    QVERIFY2(running, process.readAllStandardError().constData());
    QVERIFY(ignored);
}

QTEST_GUILESS_MAIN(TestFileSizeLimit)
#include "helperprocess.h"
#include "test_file_size_limit.moc"
