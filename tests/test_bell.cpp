// SPDX-License-Identifier: MIT
// The beep's bell: a ring sounds through the sound when it can be made ready and played, falls back to
// the toolkit's beep when it cannot, and never waits for the sound: not when the sound server hangs, not
// even when the program ends then.
#include "bell.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace brumlo;

namespace {

// What the sound was asked to do, shared with the test, which may outlive the bell.
struct Record
{
    std::mutex mutex;
    std::condition_variable changed;
    bool openAnswer = true;
    bool playAnswer = true;
    bool held = false; // open() waits while this is set
    int opens = 0;
    int plays = 0;
    Qt::HANDLE openThread = nullptr;

    void release()
    {
        std::lock_guard lock(mutex);
        held = false;
        changed.notify_all();
    }
    int playCount()
    {
        std::lock_guard lock(mutex);
        return plays;
    }
    int openCount()
    {
        std::lock_guard lock(mutex);
        return opens;
    }
};

class RecordedSound : public Bell::Sound
{
public:
    explicit RecordedSound(std::shared_ptr<Record> record)
        : m_record(std::move(record))
    {
    }
    bool open() override
    {
        std::unique_lock lock(m_record->mutex);
        ++m_record->opens;
        m_record->openThread = QThread::currentThreadId();
        m_record->changed.wait(lock, [&] { return !m_record->held; });
        return m_record->openAnswer;
    }
    bool play() override
    {
        std::lock_guard lock(m_record->mutex);
        ++m_record->plays;
        return m_record->playAnswer;
    }

private:
    std::shared_ptr<Record> m_record;
};

} // namespace

class TestBell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ringsSoundOrFallBack_data();
    void ringsSoundOrFallBack();
    void ringReturnsWhileTheSoundHangs();
    void endsWhileTheSoundHangs();
};

void TestBell::ringsSoundOrFallBack_data()
{
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<int>("wantOpens");
    QTest::addColumn<int>("wantPlays");
    QTest::addColumn<int>("wantFallbacks");

    // Three rings, each waited for before the next.
    QTest::newRow("sound") << true << true << 1 << 3 << 0;
    // No sound server: the first ring learns it, and every ring beeps the toolkit's way; the sound is not
    // tried again.
    QTest::newRow("no sound server") << false << false << 1 << 0 << 3;
    // A server, but no bell sound (no sound theme): each ring tries, and beeps the toolkit's way.
    QTest::newRow("no bell sound") << true << false << 1 << 3 << 3;
}

void TestBell::ringsSoundOrFallBack()
{
    QFETCH(bool, opens);
    QFETCH(bool, plays);
    QFETCH(int, wantOpens);
    QFETCH(int, wantPlays);
    QFETCH(int, wantFallbacks);

    auto record = std::make_shared<Record>();
    record->openAnswer = opens;
    record->playAnswer = plays;
    int fallbacks = 0;
    Qt::HANDLE fallbackThread = nullptr;
    {
        Bell bell(std::make_unique<RecordedSound>(record), [&] {
            ++fallbacks;
            fallbackThread = QThread::currentThreadId();
        });
        QCOMPARE(record->openCount(), 0); // nothing is loaded before the first ring
        for (int ring = 1; ring <= 3; ++ring) {
            bell.ring();
            QTRY_COMPARE(record->playCount() * int(plays) + fallbacks, ring);
        }
        QTest::qWait(50); // nothing more arrives late
    }
    QCOMPARE(record->openCount(), wantOpens);
    QCOMPARE(record->playCount(), wantPlays);
    QCOMPARE(fallbacks, wantFallbacks);
    // The sound is made ready away from the ringing thread; the toolkit's beep is rung on it.
    QVERIFY(record->openThread != QThread::currentThreadId());
    if (wantFallbacks > 0)
        QCOMPARE(fallbackThread, QThread::currentThreadId());
}

void TestBell::ringReturnsWhileTheSoundHangs()
{
    auto record = std::make_shared<Record>();
    record->held = true;
    int fallbacks = 0;
    Bell bell(std::make_unique<RecordedSound>(record), [&] { ++fallbacks; });
    // A sound server that does not answer holds the bell's thread, not the rings.
    for (int i = 0; i < 5; ++i)
        bell.ring();
    QTRY_COMPARE(record->openCount(), 1);
    QCOMPARE(record->playCount(), 0);
    record->release();
    // The rings that came meanwhile sound once, not in a burst; a later ring sounds again.
    QTRY_COMPARE(record->playCount(), 1);
    QTest::qWait(50);
    QCOMPARE(record->playCount(), 1);
    bell.ring();
    QTRY_COMPARE(record->playCount(), 2);
    QCOMPARE(fallbacks, 0);
}

void TestBell::endsWhileTheSoundHangs()
{
    auto record = std::make_shared<Record>();
    record->held = true;
    int fallbacks = 0;
    {
        Bell bell(std::make_unique<RecordedSound>(record), [&] { ++fallbacks; });
        bell.ring();
        QTRY_COMPARE(record->openCount(), 1);
    } // the program ends here, the bell's thread still waiting for the server
    record->release();
    // The thread finishes on its own and calls nothing of the program that has gone.
    QTest::qWait(100);
    QCoreApplication::processEvents();
    QCOMPARE(fallbacks, 0);
    QCOMPARE(record->playCount(), 0);
}

QTEST_GUILESS_MAIN(TestBell)
#include "test_bell.moc"
