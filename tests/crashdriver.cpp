// SPDX-License-Identifier: MIT
// crashdriver.cpp: a writer for the crash test, killed at random moments. "rewrite FOLDER" rewrites
// Level1..Level3 there without end, as the game and the editor do, and says "ready" once it has begun;
// "hold FILE" takes the lock on FILE, says "held" and keeps it until killed.
#include "fieldreader.h"
#include "filelock.h"
#include "levelfile.h"
#include "levelrewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

using namespace brumlo;

namespace {

// A kill while the lock file was being made leaves one that stays taken for a while; the driver does not
// wait for it, so each run begins writing at once.
constexpr int LockWaitMs = 20;

void say(const char *word)
{
    std::printf("%s\n", word);
    std::fflush(stdout);
}

int rewriteForever(const QDir &folder)
{
    QRandomGenerator random(quint32(QCoreApplication::applicationPid()));
    for (quint64 round = 0;; ++round) {
        const QString path = folder.filePath(levelFileName(int(round % 3) + 1));
        LevelContent content;
        {
            QFile file(path);
            if (openForReading(file).isError())
                return 2;
            const LevelReadResult read = readLevel(file, content, LevelParts::All);
            if (!read.gridComplete())
                return 3;
            content.title = read.titleRead ? content.title : QString();
        }
        // Names of every length change the file's size from one write to the next.
        const QString holder(int(random.bounded(200)), QChar(0x0416));
        if (random.bounded(4) == 0) {
            // The editor's save: the same board and title, no record line.
            const TargetLock lock(path, LockWaitMs);
            if (lock.state() != TargetLock::State::Busy)
                writeFileWhole(path, levelFileBytes(content.cells, content.title));
        } else {
            const LoadedLevel loaded{content.cells, true, content.title};
            const LevelRecord run{qint16(random.bounded(10)), qint16(random.bounded(60)), 1, holder};
            rewriteLevel(path, loaded, content.cells, content.title, [&](const LevelRecord &) { return run; },
                         LockWaitMs);
        }
        writeFileWhole(folder.filePath(QStringLiteral("LastPlayerName.txt")), textField(holder) + LineEnd);
        if (round == 0)
            say("ready");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("rewrite"))
        return rewriteForever(QDir(args[2]));
    if (args.size() == 3 && args[1] == QLatin1String("hold")) {
        const TargetLock lock(args[2], 0);
        if (lock.state() != TargetLock::State::Held)
            return 2;
        say("held");
        for (;;)
            QThread::sleep(60);
    }
    std::fprintf(stderr, "usage: %s rewrite FOLDER | hold FILE\n", qPrintable(args.value(0)));
    return 1;
}
