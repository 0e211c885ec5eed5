// SPDX-License-Identifier: MIT
// crashdriver.cpp: a writer for the crash test, killed at random moments. "rewrite FOLDER" rewrites
// Level1..Level3 there without end, as the game and the editor do, and says "ready" and its process number
// once it has begun; "race FOLDER ROUNDS" does the same for so many rounds and ends with 0 only when every
// write succeeded; "records FOLDER" sets ever faster records of Level1 there with their runs, without end;
// "hold FILE" takes the lock on FILE, says "held" and keeps it until killed; "finish FILE SECONDS NAME" is
// one game finishing the level in so many seconds: the file is rewritten with the better of its record and
// the run, and the driver ends with 0 when it was written; "overwrite FILE BYTES" writes the bytes of the
// file BYTES to FILE with the one write helper and ends with 0 when it succeeded; "move FOLDER FROM TO" moves
// level FROM there to number TO without end.
#include "crashruns.h"
#include "fieldreader.h"
#include "filelock.h"
#include "levelfile.h"
#include "levelfolder.h"
#include "levelrewrite.h"
#include "renumber.h"
#include "safefile.h"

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

void say(const QByteArray &word)
{
    std::printf("%s\n", word.constData());
    std::fflush(stdout);
}

// rounds < 0: without end. Returns 0 when every write of the given rounds succeeded.
int rewrite(const QDir &folder, qint64 rounds, int lockWaitMs)
{
    QRandomGenerator random(quint32(QCoreApplication::applicationPid()));
    int failures = 0;
    for (qint64 round = 0; rounds < 0 || round < rounds; ++round) {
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
        FileError error;
        if (random.bounded(4) == 0) {
            // The editor's save: the same board and title, no record line.
            const TargetLock lock(path, lockWaitMs);
            if (lock.state() == TargetLock::State::Busy)
                error = FileError::make(FileErrorNumber::PermissionDenied, QStringLiteral("busy"));
            else
                error = writeFileWhole(path, levelFileBytes(content.cells, content.title));
        } else {
            const LoadedLevel loaded{content.cells, true, content.title};
            const LevelRecord run{RunTime{1, qint16(random.bounded(60)), qint16(random.bounded(10))}, holder};
            const RewriteResult result = rewriteLevel(path, loaded, content.cells, content.title,
                                                      [&](const LevelRecord &) { return run; }, lockWaitMs);
            if (result.outcome != RewriteOutcome::Written)
                error = result.error.isError() ? result.error : FileError::make(FileErrorNumber::DeviceIo, path);
        }
        if (!error.isError())
            error = writeFileWhole(folder.filePath(QStringLiteral("LastPlayerName.txt")), textField(holder) + LineEnd);
        if (error.isError()) {
            ++failures;
            std::fprintf(stderr, "round %lld: %s\n", round, qPrintable(error.description));
        }
        if (round == 0)
            say(QByteArray("ready ") + QByteArray::number(QCoreApplication::applicationPid()));
    }
    return failures == 0 ? 0 : 4;
}

// Each round beats the record on disk with the next round's, and keeps its run.
int records(const QDir &folder)
{
    const QString path = folder.filePath(levelFileName(1));
    for (bool first = true;; first = false) {
        std::optional<LevelContent> content;
        {
            QFile file(path);
            if (openForReading(file).isError())
                return 2;
            content = readLevelWhole(file, LevelParts::All);
        }
        if (!content)
            return 3;
        const int round = crashruns::roundOf(content->record) + 1;
        const RecordRun run{crashruns::recordOf(round), {}, crashruns::stepsOf(round)};
        const RewriteResult result =
            rewriteLevel(path, LoadedLevel{content->cells, true, content->title}, content->cells, content->title,
                         [&](const LevelRecord &) { return run.record; }, LockWaitMs, {}, &run);
        if (result.outcome != RewriteOutcome::Written || !result.runKept)
            std::fprintf(stderr, "round %d: %s\n", round, qPrintable(result.error.description + result.runError.description));
        if (first)
            say(QByteArray("ready ") + QByteArray::number(QCoreApplication::applicationPid()));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("rewrite"))
        return rewrite(QDir(args[2]), -1, LockWaitMs);
    if (args.size() == 4 && args[1] == QLatin1String("race"))
        return rewrite(QDir(args[2]), args[3].toLongLong(), DefaultLockWaitMs);
    if (args.size() == 3 && args[1] == QLatin1String("records"))
        return records(QDir(args[2]));
    if (args.size() == 3 && args[1] == QLatin1String("hold")) {
        const TargetLock lock(args[2], 0);
        if (lock.state() != TargetLock::State::Held)
            return 2;
        say("held");
        for (;;)
            QThread::sleep(60);
    }
    if (args.size() == 5 && args[1] == QLatin1String("finish")) {
        LevelContent content;
        QFile file(args[2]);
        if (openForReading(file).isError() || !readLevel(file, content, LevelParts::All).gridComplete())
            return 2;
        file.close();
        const LevelRecord run{RunTime{0, qint16(args[3].toInt()), 0}, args[4]};
        const auto better = [&](const LevelRecord &stored) {
            const auto time = [](const LevelRecord &r) { return (r.time.minutes * 60 + r.time.seconds) * 10 + r.time.tenths; };
            return stored.isEmpty() || time(run) < time(stored) ? run : stored;
        };
        const RewriteResult result = rewriteLevel(args[2], LoadedLevel{content.cells, true, content.title},
                                                  content.cells, content.title, better, DefaultLockWaitMs);
        return result.outcome == RewriteOutcome::Written ? 0 : 3;
    }
    if (args.size() == 5 && args[1] == QLatin1String("move")) {
        // The author's move of a level to another number, again and again, from the first moment on.
        say(QByteArray("ready ") + QByteArray::number(QCoreApplication::applicationPid()));
        for (;;) {
            const RenumberResult result = moveLevel(QDir(args[2]), args[3].toInt(), args[4].toInt(), LockWaitMs);
            if (result.outcome != RenumberOutcome::Done)
                std::fprintf(stderr, "move: outcome %d %s %s\n", int(result.outcome), qPrintable(result.name),
                             qPrintable(result.error.description));
        }
    }
    if (args.size() == 4 && args[1] == QLatin1String("overwrite")) {
        QFile source(args[3]);
        if (!source.open(QIODevice::ReadOnly))
            return 2;
        const FileError error = writeFileWhole(args[2], source.readAll());
        if (error.isError())
            std::fprintf(stderr, "%s\n", qPrintable(error.description));
        return error.isError() ? 3 : 0;
    }
    std::fprintf(stderr, "usage: %s rewrite FOLDER | race FOLDER ROUNDS | records FOLDER | hold FILE | finish FILE "
                         "SECONDS NAME | overwrite FILE BYTES | move FOLDER FROM TO\n",
                 qPrintable(args.value(0)));
    return 1;
}
