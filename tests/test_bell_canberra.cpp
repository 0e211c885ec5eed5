// SPDX-License-Identifier: MIT
// The sound theme's bell through libcanberra, with a stand-in library in its place (built by the tests and
// found first through LD_LIBRARY_PATH) that logs the calls: the library is loaded at the first ring, a
// ring plays the bell event of the sound theme and makes no other beep; each failing call falls back to
// the toolkit's beep; a play that hangs until the bell is gone and then fails harms nothing.
#include "bell.h"

#include <QCoreApplication>
#include <QTest>

#include <dlfcn.h>

#include <cstdlib>

using namespace brumlo;

namespace {

const char *const Library = "libcanberra.so.0";
const QString Properties = QStringLiteral("props application.name=Brumlo application.id=org.brumlo.Brumlo");
const QString BellPlay = QStringLiteral("play 0 event.id=bell event.description=Bell canberra.cache-control=permanent");

// The stand-in's own calls, found in the library the bell loads.
struct StandIn
{
    void (*reset)(const char *failing, int holdPlay) = nullptr;
    void (*release)(const char *failing) = nullptr;
    char *(*log)() = nullptr;
    int (*playing)() = nullptr;

    bool find()
    {
        void *library = dlopen(Library, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        reset = reinterpret_cast<decltype(reset)>(dlsym(library, "standin_canberra_reset"));
        release = reinterpret_cast<decltype(release)>(dlsym(library, "standin_canberra_release"));
        log = reinterpret_cast<decltype(log)>(dlsym(library, "standin_canberra_log"));
        playing = reinterpret_cast<decltype(playing)>(dlsym(library, "standin_canberra_playing"));
        return reset && release && log && playing;
    }

    QStringList calls() const
    {
        char *text = log();
        const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        std::free(text);
        return lines;
    }
};

} // namespace

class TestBellCanberra : public QObject
{
    Q_OBJECT

private:
    StandIn m_standIn;

private Q_SLOTS:
    void loadedAtTheFirstRing();
    void failingCallsFallBack_data();
    void failingCallsFallBack();
    void playThatHangsPastTheBellThenFails();
};

// Run first: nothing else has loaded the library yet.
void TestBellCanberra::loadedAtTheFirstRing()
{
    QVERIFY2(!dlopen(Library, RTLD_NOW | RTLD_NOLOAD), "the library was loaded before the test began");
    int beeps = 0;
    {
        brumlo::Bell bell(soundThemeBell(QStringLiteral("Brumlo"), QStringLiteral("org.brumlo.Brumlo")),
                          [&] { ++beeps; });
        QTest::qWait(20);
        QVERIFY(!dlopen(Library, RTLD_NOW | RTLD_NOLOAD));
        bell.ring();
        QTRY_VERIFY(dlopen(Library, RTLD_NOW | RTLD_NOLOAD));
        QVERIFY2(m_standIn.find(), "the libcanberra.so.0 found is not the tests' stand-in: is LD_LIBRARY_PATH set?");
        QTRY_COMPARE(m_standIn.calls().size(), 4);
        for (int size : {5, 6}) {
            bell.ring();
            QTRY_COMPARE(m_standIn.calls().size(), size);
        }
        QTest::qWait(50); // nothing arrives late
    }
    // One context for all the rings, made ready once and destroyed with the bell; the sound theme's bell
    // at each ring, and no beep of the toolkit's.
    QCOMPARE(m_standIn.calls(),
             (QStringList{QStringLiteral("create"), Properties, QStringLiteral("open"), BellPlay, BellPlay, BellPlay,
                          QStringLiteral("destroy")}));
    QCOMPARE(beeps, 0);
}

void TestBellCanberra::failingCallsFallBack_data()
{
    QTest::addColumn<QByteArray>("failing");
    QTest::addColumn<QStringList>("calls"); // after two rings and the bell's end
    const QString create = QStringLiteral("create");
    const QString open = QStringLiteral("open");
    const QString destroy = QStringLiteral("destroy");

    // No context: the sound is not tried again, and there is nothing to destroy.
    QTest::newRow("create fails") << QByteArray("create") << QStringList{create};
    // No sound server: the sound is not tried again.
    QTest::newRow("open fails") << QByteArray("open") << QStringList{create, Properties, open, destroy};
    // A server but no bell sound: each ring tries.
    QTest::newRow("play fails") << QByteArray("play") << QStringList{create, Properties, open, BellPlay, BellPlay, destroy};
}

void TestBellCanberra::failingCallsFallBack()
{
    QFETCH(QByteArray, failing);
    QFETCH(QStringList, calls);
    QVERIFY(m_standIn.find());
    m_standIn.reset(failing.constData(), 0);
    int beeps = 0;
    {
        brumlo::Bell bell(soundThemeBell(QStringLiteral("Brumlo"), QStringLiteral("org.brumlo.Brumlo")),
                          [&] { ++beeps; });
        bell.ring();
        QTRY_COMPARE(beeps, 1);
        bell.ring();
        QTRY_COMPARE(beeps, 2);
        QTest::qWait(50);
    }
    QCOMPARE(m_standIn.calls(), calls);
    QCOMPARE(beeps, 2);
}

// The sound server takes longer than the program's end to answer, then fails: the bell has gone, so the
// fallback is not called, and the context is still destroyed.
void TestBellCanberra::playThatHangsPastTheBellThenFails()
{
    QVERIFY(m_standIn.find());
    m_standIn.reset("", 1);
    int beeps = 0;
    {
        brumlo::Bell bell(soundThemeBell(QStringLiteral("Brumlo"), QStringLiteral("org.brumlo.Brumlo")),
                          [&] { ++beeps; });
        bell.ring();
        QTRY_VERIFY(m_standIn.playing());
    } // the bell waits a second for its thread, then leaves it
    QVERIFY(m_standIn.playing());
    m_standIn.release("play");
    QTRY_COMPARE(m_standIn.calls().value(4), QStringLiteral("destroy"));
    QTest::qWait(50);
    QCoreApplication::processEvents();
    QCOMPARE(m_standIn.calls(), (QStringList{QStringLiteral("create"), Properties, QStringLiteral("open"), BellPlay,
                                             QStringLiteral("destroy")}));
    QCOMPARE(beeps, 0);
}

QTEST_GUILESS_MAIN(TestBellCanberra)
#include "test_bell_canberra.moc"
