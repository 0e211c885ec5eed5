// SPDX-License-Identifier: MIT
// The start-up clean-up both programs put off: the first window is painted before it, and it still runs
// once per start, at the latest when a window closes or the program ends.
#include "startupcleanup.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace brumlo;

class TestStartupCleanup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsAfterTheFirstPaint();
    void runsWhenAWindowClosesUnshown();
    void runsAtTheEndIfNoWindowShowed();
};

namespace {

// What a write killed long ago can leave: its level's lock, still empty, untouched for a day.
QString leaveStaleLock(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral(".brumlo-lock.Level1"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || !file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime))
        return {};
    return path;
}

// Notes whether the leftover was still there when the window painted and when it closed.
class Window : public QWidget
{
public:
    explicit Window(const QString &leftover) : m_leftover(leftover) {}
    int paintsWithLeftover = 0;
    int closedWithLeftover = -1;

protected:
    void paintEvent(QPaintEvent *) override { paintsWithLeftover += QFile::exists(m_leftover) ? 1 : 0; }
    void closeEvent(QCloseEvent *) override { closedWithLeftover = QFile::exists(m_leftover) ? 1 : 0; }

private:
    QString m_leftover;
};

} // namespace

void TestStartupCleanup::runsAfterTheFirstPaint()
{
    QTemporaryDir dir;
    const QString leftover = leaveStaleLock(dir);
    QVERIFY(!leftover.isEmpty());
    StartupCleanup cleanup{QDir(dir.path())};
    Window window(leftover);
    QVERIFY(QFile::exists(leftover));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(!QFile::exists(leftover));
    QVERIFY(cleanup.hasRun());
    QVERIFY(window.paintsWithLeftover >= 1);
    // Once per start: a leftover made later stays until the next start.
    const QString later = leaveStaleLock(dir);
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    cleanup.run();
    QVERIFY(QFile::exists(later));
}

void TestStartupCleanup::runsWhenAWindowClosesUnshown()
{
    QTemporaryDir dir;
    const QString leftover = leaveStaleLock(dir);
    QVERIFY(!leftover.isEmpty());
    StartupCleanup cleanup{QDir(dir.path())};
    Window window(leftover);
    // Closed before the window system ever showed it: the folder is clean before the window's own closing.
    window.close();
    QCOMPARE(window.closedWithLeftover, 0);
    QVERIFY(!QFile::exists(leftover));
}

void TestStartupCleanup::runsAtTheEndIfNoWindowShowed()
{
    QTemporaryDir dir;
    const QString leftover = leaveStaleLock(dir);
    QVERIFY(!leftover.isEmpty());
    {
        StartupCleanup cleanup{QDir(dir.path())};
        QCoreApplication::processEvents();
        QVERIFY(QFile::exists(leftover));
    }
    QVERIFY(!QFile::exists(leftover));
}

QTEST_MAIN(TestStartupCleanup)
#include "test_startup_cleanup.moc"
