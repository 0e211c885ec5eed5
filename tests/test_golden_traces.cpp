// SPDX-License-Identifier: MIT
// Golden traces: seeded random scripts drive each window's handlers on small fixture folders, and every
// step writes down what the person sees (the window's texts, the board picture, each box, beep and dialog)
// and the bytes of every file in the folder. The traces in fixtures/traces/*.trace were recorded from the
// programs' behaviour and are replayed here; a difference names the first step that differs.
//
// A deliberate change of behaviour re-records the traces in its own commit, and says why there:
//     BRUMLO_RECORD_TRACES=1 ctest --test-dir build/plain -R test_golden_traces
// then review `git diff tests/fixtures/traces` before committing.
#include "editorwindow.h"
#include "test_game_support.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTextStream>

#include <map>
#include <set>

using namespace brumlo;

namespace {

// The path is a string literal supplied by the build. Both the fixture folders that a trace starts
// from and the recorded .trace files are read from below it.
const QString TraceDir = QStringLiteral(BRUMLO_TRACE_DIR);

// Ten hex digits keep 40 bits of the SHA-1. That is short enough to read in a diff, and
// Trace::files() uses it both to detect changed bytes and to know which contents were already
// spelled out.
QString shortHash(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(10));
}

QString imageHash(const QImage &image)
{
    // Both accepted formats hold four bytes for a pixel, which the width * 4 below relies on. A
    // picture in another format is converted first, so that the hash depends on pixels and not on
    // how the image was stored.
    const QImage picture = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
                               ? image
                               : image.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Rows are added one by one, with exactly the bytes that hold pixels, so any padding at the
    // end of a scan line stays out of the hash.
    for (int y = 0; y < picture.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(picture.constScanLine(y)), picture.width() * 4));
    return QString::fromLatin1(hash.result().toHex().left(10));
}

// File bytes as one readable line: CR LF shows as "|", Windows-1251 letters as letters, anything else
// that is not printable as \xHH; "|" and "\" themselves are escaped.
QString escapedBytes(const QByteArray &bytes)
{
    // The result holds no raw line break, so a file's bytes stay on one trace line. For example
    // the bytes of "a|b" followed by CR LF and a lone LF come out as a\|b|\x0a.
    QString out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Only a CR directly followed by LF becomes "|", and the extra ++i skips that LF. A CR at
        // the end of the data or before another byte falls through to the hex form \x0d.
        if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += QLatin1Char('|');
            // This test must come before the printable range, since both characters lie inside it.
            // Otherwise a real "|" would look like a line end.
            ++i;
        } else if (byte == '|' || byte == '\\') {
            out += QLatin1Char('\\');
            out += QLatin1Char(char(byte));
        } else if (byte >= 0x20 && byte < 0x7f) {
            // In Windows-1251 the letters А to я fill 0xc0 to 0xff, while Ё and ё stand apart at
            // 0xa8 and 0xb8.
            out += QLatin1Char(char(byte));
        } else if (byte >= 0xc0 || byte == 0xa8 || byte == 0xb8) {
            out += fromCp1251(QByteArray(1, char(byte)));
        } else {
            out += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

// Codes without a case here all show as "?", so a full grid can't tell two of them apart. The list
// of changed cells in grid() prints the numbers instead.
QChar cellChar(qint16 code)
{
    switch (code) {
    case CellPath: return QLatin1Char('.');
    case CellStart: return QLatin1Char('S');
    case CellFinish: return QLatin1Char('F');
    case CellConcrete: return QLatin1Char('c');
    case CellWhiteWall: return QLatin1Char('w');
    case CellWall: return QLatin1Char('#');
    default: return QLatin1Char('?');
    }
}

// One trace being written: each step's lines are only what changed since the step before; a picture, a
// grid or a file content is spelled out the first time it appears and named by its hash afterwards.
class Trace
{
public:
    explicit Trace(QString dirPath)
        : m_dirPath(std::move(dirPath))
    {
    }

    // The step line starts at the left margin, while detail lines are indented. firstDifference()
    // relies on this to cut a trace into steps. The number is also kept for grid(), which may
    // refer back to it later.
    void step(int number, const QString &action)
    {
        m_step = number;
        m_lines.append(QStringLiteral("%1 %2").arg(number).arg(action));
    }

    // A value the person sees, written only when it changed.
    void value(const QString &name, const QString &shown)
    {
        const QString text = hideDir(shown);
        // The comparison is with the last text under the same name, after the folder has been
        // hidden. A name not seen before is written even if its text is empty.
        auto found = m_values.find(name);
        if (found != m_values.end() && found->second == text)
            return;
        m_values[name] = text;
        m_lines.append(QStringLiteral("  %1: %2").arg(name, text));
    }

    void line(const QString &text) { m_lines.append(QStringLiteral("  ") + hideDir(text)); }

    void picture(const QString &name, const QImage &image) { value(name, QStringLiteral("#") + imageHash(image)); }

    // A grid in full the first time, then the cells that changed: "x,y old>new".
    void grid(const QString &name, const Grid &grid)
    {
        // The first grid under a name has nothing to be compared with, so it is written whole and
        // kept as the base for the next call.
        auto found = m_grids.find(name);
        if (found == m_grids.end()) {
            fullGrid(name, grid);
            m_grids.emplace(name, grid);
            return;
        }
        if (found->second == grid)
            return;
        QStringList changes;
        // The key is the whole board as text, row by row. The comma after each number keeps codes
        // from running together, so 1 then 11 differs from 11 then 1.
        QByteArray key;
        for (int y = 0; y < BoardSize; ++y) {
            for (int x = 0; x < BoardSize; ++x)
                key.append(QByteArray::number(grid.at(x, y)) + ',');
        }
        // The lookup must come before the emplace further down, or a new grid would find itself
        // and be described as a repeat of the current step.
        const auto earlier = m_gridSteps.find(key);
        // Changes are listed with the row as the outer loop, so their order is fixed. A cell at
        // column 3, row 4 is written as "3,4" followed by its old and new code.
        for (int y = 0; y < BoardSize; ++y) {
            for (int x = 0; x < BoardSize; ++x) {
                if (found->second.at(x, y) != grid.at(x, y))
                    changes.append(QStringLiteral("%1,%2 %3>%4").arg(x).arg(y).arg(found->second.at(x, y)).arg(grid.at(x, y)));
            }
        }
        // Many cells at once (a load, a reset): the grid as it was at an earlier step, or in full.
        if (changes.size() <= 12)
            m_lines.append(QStringLiteral("  %1: %2").arg(name, changes.join(QStringLiteral(", "))));
        else if (earlier != m_gridSteps.end())
            m_lines.append(QStringLiteral("  %1: as after step %2").arg(name).arg(earlier->second));
        else
            fullGrid(name, grid);
        // emplace leaves an existing entry alone, so a grid that comes back keeps the number of
        // the earlier step stored for it.
        m_gridSteps.emplace(key, m_step);
        // The base moves on after each change, whichever of the three forms was written, so the
        // next list of cells is relative to this step.
        found->second = grid;
    }

    // Each printed line is one y and each character in it one x, so the text has the same
    // orientation as the "x,y" pairs in the change lists.
    void fullGrid(const QString &name, const Grid &grid)
    {
        m_lines.append(QStringLiteral("  %1:").arg(name));
        for (int y = 0; y < BoardSize; ++y) {
            QString row;
            for (int x = 0; x < BoardSize; ++x)
                row += cellChar(grid.at(x, y));
            m_lines.append(QStringLiteral("    ") + row);
        }
    }

    // Every entry of the folder: its name, whether it is executable, and its bytes.
    void files()
    {
        // A sorted map makes the order of the file lines independent of the order in which the
        // file system lists the folder.
        std::map<QString, QString> now;
        QDirIterator it(m_dirPath, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            // Names are relative to the scratch folder, whose own path differs between runs.
            const QString name = QDir(m_dirPath).relativeFilePath(info.filePath());
            // The boards an editor keeps bear random names and their locks a process number: no trace can
            // hold them; the kept boards' own tests look at them.
            if (name.startsWith(QLatin1String(".brumlo-kept.")) || name.startsWith(QLatin1String(".brumlo-lock..brumlo-kept.")))
                continue;
            // Links are tested first because QFileInfo looks through a link: one that points to a
            // folder would also answer true to isDir().
            if (info.isSymLink()) {
                now[name] = QStringLiteral("link to ") + hideDir(info.symLinkTarget());
            } else if (info.isDir()) {
                now[name] = QStringLiteral("folder");
            } else {
                QFile file(info.filePath());
                // A file that can't be opened gets a fixed text in place of its bytes, so it still
                // has a hash and losing or regaining access shows up as a change.
                const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?unreadable");
                const QString hash = shortHash(bytes);
                QString entry = QStringLiteral("#") + hash + (info.isExecutable() ? QStringLiteral(" executable") : QString());
                // insert() reports true the first time a content is met in this trace, under
                // whatever file name. A later copy of the same bytes shows just its hash.
                if (m_seenContents.insert(hash).second)
                    entry += QStringLiteral(" = ") + escapedBytes(bytes);
                now[name] = entry;
            }
        }
        // Vanished names are written before new and changed ones. On the first call m_files is
        // empty, so nothing is reported gone and the whole starting folder is listed.
        for (const auto &[name, entry] : m_files) {
            if (!now.count(name))
                m_lines.append(QStringLiteral("  file %1 gone").arg(name));
        }
        for (const auto &[name, entry] : now) {
            // Only the part before the first space and the executable mark are compared. The
            // spelled-out bytes must be left out: an entry "#hash = text" becomes plain "#hash" on
            // the next call, and an untouched file would otherwise look changed.
            const auto old = m_files.find(name);
            if (old == m_files.end() || old->second.section(QLatin1Char(' '), 0, 0) != entry.section(QLatin1Char(' '), 0, 0)
                || old->second.contains(QLatin1String(" executable")) != entry.contains(QLatin1String(" executable")))
                m_lines.append(QStringLiteral("  file %1 %2").arg(name, entry));
        }
        m_files = now;
    }

    // The person's side of each new prompt call.
    void prompts(ScriptedPrompts &prompts)
    {
        // Calls are written in the order they were made. as_const keeps the loop from detaching
        // the list, and the clear() at the end means the next record shows only calls made since
        // this one.
        for (const PromptCall &call : std::as_const(prompts.calls)) {
            switch (call.kind) {
            case PromptCall::Message:
                // The style is filled in first, then both texts in a single arg() call, so a "%2"
                // or "%3" inside a title or message is not taken for a placeholder.
                line(QStringLiteral("box style %1 title \"%2\": %3").arg(call.style).arg(call.title, call.text));
                break;
            case PromptCall::Input:
                line(QStringLiteral("input \"%1\" title \"%2\" default \"%3\"").arg(call.text, call.title, call.defaultText));
                break;
            case PromptCall::Beep: line(QStringLiteral("beep")); break;
            case PromptCall::FileDialog:
                line(QStringLiteral("%1 dialog proposes \"%2\" filter \"%3\"")
                         .arg(QLatin1String(call.style == 1 ? "save" : "open"), call.text, call.defaultText));
                break;
            case PromptCall::Question:
                line(QStringLiteral("question \"%1\" title \"%2\"").arg(call.text, call.title));
                break;
            }
            if (!call.seen.isEmpty())
                line(QStringLiteral("  behind it: ") + call.seen);
        }
        prompts.calls.clear();
    }

    QStringList lines() const { return m_lines; }

private:
    // The scratch folder's name changes from run to run; line breaks inside a text stay on its line.
    QString hideDir(QString text) const
    {
        // Raw line breaks must go because replay() splits the recorded file at each one. A text
        // with a break inside would come back as two lines and never match the single line made
        // now.
        return text.replace(m_dirPath, QStringLiteral("<dir>"))
            .replace(QLatin1Char('\r'), QLatin1String("\\r"))
            .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    }

    QString m_dirPath;
    QStringList m_lines;
    // The last text written under each name, with the folder already hidden.
    std::map<QString, QString> m_values;
    // The folder as the previous files() call saw it, the base for finding new, changed and
    // vanished entries.
    std::map<QString, QString> m_files;
    // The latest grid under each name, against which the next one is compared.
    std::map<QString, Grid> m_grids;
    std::map<QByteArray, int> m_gridSteps; // the first step after which each grid was seen
    int m_step = 0;
    // Hashes of the contents met so far in this trace. They are kept even after the file is gone.
    std::set<QString> m_seenContents;
};

// Only plain and hidden files directly in the folder are copied; subfolders are not. The target
// folder must already exist.
void copyFolder(const QString &from, const QString &to)
{
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files | QDir::Hidden)) {
        QFile::copy(source.filePath(name), QDir(to).filePath(name));
        // QFile::copy carries the source's permissions over. Setting them here lets the program
        // write to the copies even if the fixtures are read-only, and keeps the executable mark in
        // the trace independent of how the fixtures were checked out.
        QFile::setPermissions(QDir(to).filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                          | QFile::ReadOther);
    }
}

// Both events are delivered at once, without the event queue, so the handlers have finished when
// this returns. The events can live on the stack because sendEvent does not take ownership.
void sendKey(QWidget *target, int qtKey, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Typing into a text box, one key event for each character, as a keyboard layout delivers it.
void typeText(QWidget *box, const QString &text)
{
    // The key code is 0 and only the text is filled in, so the box gets characters that have no Qt
    // key of their own. No release is sent.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
    }
}

// Picks one of the weighted choices.
int pick(QRandomGenerator &random, const QList<int> &weights)
{
    // The roll is uniform from 0 to total - 1, and each weight takes that many values off it. With
    // {40, 12, 6, 1, 8} the total is 67; a roll of 45 fails against 40, becomes 5, is below 12 and
    // picks index 1. The weights must not be negative and must sum to more than zero, and then the
    // loop returns before the last line.
    int total = 0;
    for (int weight : weights)
        total += weight;
    int roll = int(random.bounded(total));
    for (qsizetype i = 0; i < weights.size(); ++i) {
        if (roll < weights[i])
            return int(i);
        roll -= weights[i];
    }
    return 0;
}

// The list holds an empty name, a long one and one with a comma beside ordinary ones. Entries are
// picked by random index, so adding, removing or reordering any of them changes the recorded
// traces.
const QStringList Nicknames = {QStringLiteral("Вася"), QString(), QStringLiteral("Ann"),
                               QStringLiteral("Константинополец"), QStringLiteral("Имя, с запятой")};

// ---- The game

QStringList gameTrace(const QString &folder, quint32 seed, int steps)
{
    // One generator seeded here decides the whole script. The order and number of draws are
    // therefore part of the trace: an extra draw anywhere shifts every action after it and calls
    // for a new recording.
    GameStand stand;
    copyFolder(TraceDir + QLatin1Char('/') + folder, stand.dir.path());
    Trace trace(stand.dir.path());
    QRandomGenerator random(seed);
    // No event loop runs: the clock ticks only where the script says so, and lock waits never occur.
    const auto startProgram = [&] {
        // The nickname is queued before the window is loaded, so that the answer is ready if
        // loading asks for it. The old window is released before the new one is made, so the two
        // never share the folder.
        stand.prompts.inputAnswers = {Nicknames[random.bounded(int(Nicknames.size()))]};
        stand.window.reset();
        stand.create();
        // Nor does time pass between the ticks: each step is timed at its tick, so the run a record keeps
        // has the same bytes in every replay.
        stand.window->session().setTimeSource([] { return qint64(0); });
        stand.window->session().lockWaitMs = 0;
        // Loading comes last, so that it already runs with the fixed time and without lock waits.
        stand.window->Form_Load();
    };
    const auto record = [&] {
        // The window is looked up anew on each call, because startProgram() replaces it between
        // records.
        GameWindow &window = *stand.window;
        trace.prompts(stand.prompts);
        // The parts of GameStand::seen(), each written when it changes.
        static const char *const facings[] = {"up", "down", "right", "left"};
        // The number is an index into the facings above, whose order differs from that of the
        // arrow keys in the script. A negative value means no known facing and is shown as "?".
        const int facing = stand.facing();
        trace.value(QStringLiteral("avatar"), stand.avatarAsDrawn() + QLatin1Char(' ')
                                                  + QLatin1String(facing < 0 ? "?" : facings[facing]));
        trace.value(QStringLiteral("clock"), stand.text("Label1") + QLatin1Char(' ')
                                                 + QLatin1String(stand.timer("Timer2")->isActive() ? "runs" : "stopped"));
        trace.value(QStringLiteral("record"), QStringLiteral("\"%1\" %2").arg(stand.text("Label4"), stand.text("Label5")));
        trace.value(QStringLiteral("caption"), window.windowTitle());
        trace.value(QStringLiteral("level"), stand.text("Label2"));
        trace.value(QStringLiteral("player"), stand.text("Label3"));
        trace.value(QStringLiteral("count"), stand.text("Label10"));
        auto *choice = stand.child("Frame2");
        auto *scroller = stand.child<QScrollBar>("Scroller");
        trace.value(QStringLiteral("choice"), QStringLiteral("%1 \"%2\" range %3..%4")
                                                  .arg(QLatin1String(choice->isHidden() ? "hidden" : "shown"),
                                                       stand.child<QLineEdit>("Text1")->text())
                                                  .arg(scroller->minimum())
                                                  .arg(scroller->maximum()));
        auto *splash = stand.child<QLabel>("LevelName");
        trace.value(QStringLiteral("splash"), QStringLiteral("\"%1\" %2").arg(splash->text(),
                                                                           QLatin1String(splash->isHidden() ? "hidden" : "shown")));
        trace.picture(QStringLiteral("board"), window.boardSurface());
        trace.grid(QStringLiteral("cells"), window.session().board().Cells);
        trace.files();
    };

    // The step line is written before the program starts, so that everything the first record()
    // finds is listed below it.
    trace.step(0, QStringLiteral("start"));
    startProgram();
    record();
    for (int n = 1; n <= steps; ++n) {
        GameWindow &window = *stand.window;
        QWidget *keys = stand.child("Picture1");
        // The order of the table matters: an arrow move indexes it with a direction from 0 to 3,
        // and the "<" and ">" step with 4 or 5.
        static const struct
        {
            int key;
            const char *text;
            const char *name;
        } Keys[] = {{Qt::Key_Left, "", "Left"}, {Qt::Key_Up, "", "Up"}, {Qt::Key_Right, "", "Right"},
                    {Qt::Key_Down, "", "Down"}, {Qt::Key_Comma, ",", "<"},  {Qt::Key_Period, ".", ">"},
                    {Qt::Key_C, "c", "C"},      {Qt::Key_Escape, "\x1b", "Esc"}};
        // arrows, tick, "<" ">", C, the choice, the nickname, Esc, hint, wall, floor, Save.txt, restart
        switch (pick(random, {64, 18, 4, 1, 5, 1, 1, 1, 1, 1, 1, 1})) {
        // The weights sum to 99 and the arrows hold 64 of them, so roughly two steps in three are
        // moves.
        case 0: {
            // Half the moves head for a finish, so that levels get completed and records written.
            int direction = int(random.bounded(4));
            if (random.bounded(2) == 0) {
                const QPoint at = stand.avatar();
                std::optional<QPoint> goal;
                // The search goes column by column and stops at the first finish: the one with the
                // smallest x and, within that column, the smallest y. It is not necessarily the
                // nearest.
                for (int gx = 0; gx < BoardSize && !goal; ++gx) {
                    for (int gy = 0; gy < BoardSize && !goal; ++gy) {
                        if (window.session().board().Cells.at(gx, gy) == CellFinish)
                            goal = QPoint(gx, gy);
                    }
                }
                // Without a finish on the board, or with the avatar standing on it, the random
                // direction drawn above is kept.
                if (goal && *goal != at) {
                    // In the finish's row the move is sideways and in its column it is up or down;
                    // a coin is tossed only when both differ. From 5,5 to a finish at 2,5 this
                    // gives 0, Left; to one at 5,8 it gives 3, Down. Walls are not considered, so
                    // a move may be blocked.
                    const bool alongX = goal->y() == at.y() || (goal->x() != at.x() && random.bounded(2) == 0);
                    direction = alongX ? (goal->x() < at.x() ? 0 : 2) : (goal->y() < at.y() ? 1 : 3);
                }
            }
            const auto &key = Keys[direction];
            trace.step(n, QLatin1String(key.name));
            sendKey(keys, key.key, QLatin1String(key.text));
            break;
        }
        case 1:
        {
            // From 1 to 12 ticks, each standing for 100 ms, so 7 reads as "700 ms pass". The text
            // gives the time asked for, even when the timer stops on the way: the loop checks it
            // again before each tick.
            const int ticks = 1 + int(random.bounded(12));
            trace.step(n, QStringLiteral("%1 ms pass").arg(ticks * 100));
            // A tick arrives only while the clock timer runs.
            for (int tick = 0; tick < ticks && stand.timer("Timer2")->isActive(); ++tick)
                window.Timer2_Timer();
            break;
        }
        case 2: {
            const auto &key = Keys[4 + random.bounded(2)];
            trace.step(n, QLatin1String(key.name));
            sendKey(keys, key.key, QLatin1String(key.text));
            break;
        }
        case 3:
            trace.step(n, QStringLiteral("C"));
            sendKey(keys, Qt::Key_C, QStringLiteral("c"));
            break;
        case 4: {
            auto *scroller = stand.child<QScrollBar>("Scroller");
            // The four actions are equally likely and come in any order, so the choice is also
            // moved, accepted or cancelled while it is hidden.
            switch (random.bounded(4)) {
            case 0:
                trace.step(n, QStringLiteral("click \"Выбор уровня\""));
                stand.child<QPushButton>("Command3")->click();
                break;
            case 1: {
                // The + 1 makes the maximum reachable: a range of 1 to 10 draws 0 to 9 and adds 1.
                const int value = scroller->minimum() + int(random.bounded(scroller->maximum() - scroller->minimum() + 1));
                trace.step(n, QStringLiteral("drag the choice to %1").arg(value));
                scroller->setValue(value);
                break;
            }
            case 2:
                trace.step(n, QStringLiteral("click \"ok\""));
                // The handler is called directly, so it runs whatever the state of its button.
                window.Command4_Click();
                break;
            default:
                trace.step(n, QStringLiteral("click \"otmena\""));
                window.Command5_Click();
                break;
            }
            break;
        }
        case 5: {
            const QString name = Nicknames[random.bounded(int(Nicknames.size()))];
            trace.step(n, QStringLiteral("click \"Сменить ник\", answer \"%1\"").arg(name));
            // The answer must be in place before the click, since the handler runs inside click().
            // Assigning the list also drops any answer an earlier step left unused.
            stand.prompts.inputAnswers = {name};
            stand.child<QPushButton>("Command2")->click();
            break;
        }
        case 6:
            trace.step(n, QStringLiteral("Esc, then the game is started again"));
            sendKey(keys, Qt::Key_Escape, QStringLiteral("\x1b"));
            // This record catches what the Esc left on screen and in the folder before the old
            // window is destroyed. The restart is then recorded after the switch, under the same
            // step number.
            record();
            // From here on the loop's window and keys refer to a window that no longer exists, so
            // this case must leave without using them.
            startProgram();
            break;
        case 7:
            trace.step(n, QStringLiteral("hidden: hint"));
            window.cmdSearch_Click();
            break;
        case 8:
            trace.step(n, QStringLiteral("hidden: wall under the avatar"));
            window.Zabor_Click();
            break;
        case 9:
            trace.step(n, QStringLiteral("hidden: floor under the avatar"));
            window.Way_Click();
            break;
        case 10:
            trace.step(n, QStringLiteral("hidden: board from Save.txt"));
            window.Command1_Click();
            break;
        default:
            trace.step(n, QStringLiteral("hidden: restart"));
            // The nickname is drawn and queued whether or not the restart goes on to ask for it,
            // so the random sequence does not depend on what the program does.
            stand.prompts.inputAnswers = {Nicknames[random.bounded(int(Nicknames.size()))]};
            window.cmdRestart_Click();
            break;
        }
        record();
    }
    return trace.lines();
}

// ---- The editor

QStringList editorTrace(const QString &folder, quint32 seed, int steps)
{
    // Locals are destroyed in reverse order, so the window goes before the prompts and the scratch
    // folder it works with. Keep the folder declared first.
    QTemporaryDir dir;
    copyFolder(TraceDir + QLatin1Char('/') + folder, dir.path());
    ScriptedPrompts prompts;
    EditorWindow window(prompts, QDir(dir.path()));
    window.lockWaitMs = 0;
    Trace trace(dir.path());
    QRandomGenerator random(seed);
    // The control's type is deduced from a typed null pointer in the second argument, and without
    // one it is QWidget. A missing control ends the whole run through qFatal, so callers need no
    // null check.
    const auto child = [&window]<typename T = QWidget>(const char *name, T * = nullptr) {
        T *found = window.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    };
    // Unlike the game, the editor keeps a single window for the whole trace, so these pointers can
    // be fetched once.
    auto *field = child("Picture1");
    auto *txtX = child("txtX", static_cast<QLineEdit *>(nullptr));
    auto *txtY = child("txtY", static_cast<QLineEdit *>(nullptr));
    auto *txtVal = child("txtVal", static_cast<QLineEdit *>(nullptr));
    auto *frame = child("Shape1");
    auto *x = child("HScroll1", static_cast<QScrollBar *>(nullptr));
    auto *y = child("VScroll1", static_cast<QScrollBar *>(nullptr));

    const auto record = [&] {
        trace.prompts(prompts);
        trace.value(QStringLiteral("caption"), window.windowTitle());
        trace.value(QStringLiteral("title"), QStringLiteral("\"%1\"").arg(txtVal->text()));
        trace.value(QStringLiteral("path"), child("Label2", static_cast<QLabel *>(nullptr))->text());
        trace.value(QStringLiteral("cursor"), QStringLiteral("%1,%2 boxes \"%3\" \"%4\"")
                                                  .arg(x->value())
                                                  .arg(y->value())
                                                  .arg(txtX->text(), txtY->text()));
        trace.value(QStringLiteral("frame"), QStringLiteral("%1,%2 px").arg(frame->x()).arg(frame->y()));
        // The brush is shown as 1 to 5 for the buttons Option1(0) to Option1(4), and as -1 when
        // none is checked.
        int brush = -1;
        for (int k = 0; k < 5; ++k) {
            if (child(qPrintable(QStringLiteral("Option1(%1)").arg(k)), static_cast<QRadioButton *>(nullptr))->isChecked())
                brush = k + 1;
        }
        trace.value(QStringLiteral("brush"), QString::number(brush));
        trace.picture(QStringLiteral("board"), window.boardSurface());
        trace.grid(QStringLiteral("cells"), window.board().Cells);
        trace.files();
    };
    // The names a person types into the dialogs.
    const QStringList names = {QStringLiteral("Level1"), QStringLiteral("Level2"), QStringLiteral("Level3"),
                               QStringLiteral("Level4"), QStringLiteral("Level-bad"), QStringLiteral("notes.txt"),
                               QStringLiteral("absent/Level9"), QStringLiteral("Level5")};
    const auto answers = [&] {
        QList<FileChoice> chosen;
        QStringList said;
        // Up to two answers; a dialog shown again after the last one is cancelled.
        const int count = int(random.bounded(3));
        for (int i = 0; i < count; ++i) {
            const QString name = names[random.bounded(int(names.size()))];
            chosen.append(FileChoice{false, dir.filePath(name)});
            said.append(name);
        }
        // This replaces answers left over from an earlier dialog. The caller must therefore run
        // answers() before the click that opens the next one.
        prompts.fileAnswers = chosen;
        said.append(QStringLiteral("cancel"));
        return said.join(QStringLiteral(", "));
    };
    // Events go straight to the window in its own coordinates, without looking for a child under
    // the pointer. button is the one that caused the event and held those down after it, so a
    // release passes its button with nothing held.
    const auto mouse = [&](QEvent::Type type, QPoint pixel, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(pixel), QPointF(window.mapToGlobal(pixel)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    };
    const auto cellPixel = [&] {
        // Anywhere on the board, the ring and a little beyond included.
        const int cellX = int(random.bounded(-1, 20));
        const int cellY = int(random.bounded(-1, 20));
        return twipsPoint(tileLeftTwips(cellX) + int(random.bounded(CellTwips)),
                          tileLeftTwips(cellY) + int(random.bounded(CellTwips)));
    };

    trace.step(0, QStringLiteral("start"));
    window.Form_Load();
    record();
    for (int n = 1; n <= steps; ++n) {
        static const struct
        {
            int key;
            const char *text;
            const char *name;
        } Keys[] = {{Qt::Key_Left, "", "Left"}, {Qt::Key_Up, "", "Up"}, {Qt::Key_Right, "", "Right"},
                    {Qt::Key_Down, "", "Down"}, {Qt::Key_Return, "\r", "Enter"}, {Qt::Key_Space, " ", "Space"},
                    {Qt::Key_C, "c", "C"},      {Qt::Key_1, "1", "1"},          {Qt::Key_2, "2", "2"},
                    {Qt::Key_3, "3", "3"},      {Qt::Key_4, "4", "4"},          {Qt::Key_5, "5", "5"}};
        // arrows, Enter, Space, C, digits, mouse, typed coordinate, title, save, load, reset, help, search
        switch (pick(random, {40, 12, 6, 1, 8, 8, 3, 2, 4, 4, 1, 1, 1})) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
            // For each group, from is its first entry in Keys and span its number of entries: 0 to
            // 3 the arrows, then Enter, Space and C, and 7 to 11 the digits. Reordering Keys means
            // changing these too.
            static const int from[] = {0, 4, 5, 6, 7};
            static const int span[] = {4, 1, 1, 1, 5};
            // All five key cases of the outer switch end up here, and the group is drawn afresh
            // with the same weights. The outer draw only decides that a key is pressed, 67 times
            // in 91.
            const int group = pick(random, {40, 12, 6, 1, 8});
            const auto &key = Keys[from[group] + int(random.bounded(span[group]))];
            trace.step(n, QLatin1String(key.name));
            sendKey(field, key.key, QLatin1String(key.text));
            break;
        }
        case 5: {
            // A stroke of either button: a press, a few moves, a release; now and then the release is
            // taken by a popup and the window sees the next move with no button held.
            const Qt::MouseButton button = random.bounded(3) == 0 ? Qt::RightButton : Qt::LeftButton;
            const int moves = int(random.bounded(4));
            // One stroke in six loses its release. The first move still has the button held and
            // later ones have none. With fewer than two moves this step sends no sign of the loss,
            // so the stroke is still open when the next step begins.
            const bool lost = random.bounded(6) == 0;
            QStringList path;
            QPoint pixel = cellPixel();
            path.append(QStringLiteral("%1,%2").arg(pixel.x()).arg(pixel.y()));
            mouse(QEvent::MouseButtonPress, pixel, button, button);
            for (int i = 0; i < moves; ++i) {
                pixel = cellPixel();
                path.append(QStringLiteral("%1,%2").arg(pixel.x()).arg(pixel.y()));
                mouse(QEvent::MouseMove, pixel, Qt::NoButton, lost && i > 0 ? Qt::NoButton : Qt::MouseButtons(button));
            }
            if (!lost)
                mouse(QEvent::MouseButtonRelease, pixel, button, Qt::NoButton);
            // The step line can follow the events here because the path is collected while they
            // are sent, and their effects enter the trace only at the record() below.
            trace.step(n, QStringLiteral("%1 stroke %2%3")
                              .arg(QLatin1String(button == Qt::LeftButton ? "left" : "right"),
                                   path.join(QStringLiteral(" to ")),
                                   QLatin1String(lost ? ", release lost" : "")));
            break;
        }
        case 6: {
            // The texts include zero, a negative number, letters and an empty string beside plain
            // numbers, so the boxes also see input that is no usable coordinate.
            static const QStringList typed = {QStringLiteral("5"), QStringLiteral("17"), QStringLiteral("0"),
                                              QStringLiteral("-3"), QStringLiteral("20"), QStringLiteral("abc"),
                                              QString(), QStringLiteral("9")};
            QLineEdit *box = random.bounded(2) == 0 ? txtX : txtY;
            const QString text = typed[random.bounded(int(typed.size()))];
            trace.step(n, QStringLiteral("type \"%1\" into %2").arg(text, box->objectName()));
            // The old text is removed by keys, as a person would do it, and the new one arrives
            // character by character. Typing "17" therefore passes through an empty box and "1",
            // and each stage can trigger a handler. An empty text just clears the box.
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            typeText(box, text);
            break;
        }
        case 7: {
            static const QStringList titles = {QStringLiteral("Лабиринт"), QString(),
                                               QStringLiteral("Название, с запятой"),
                                               QStringLiteral("Ровно сорок девять букв в этом названии уровня!!!"),
                                               QStringLiteral("Больше сорока девяти букв в названии этого уровня, правда")};
            const QString text = titles[random.bounded(int(titles.size()))];
            trace.step(n, QStringLiteral("type the title \"%1\"").arg(text));
            // The title is cleared and typed in the same way, so limits on its length act on
            // single keystrokes and not on one assignment.
            txtVal->selectAll();
            QTest::keyClick(txtVal, Qt::Key_Backspace);
            typeText(txtVal, text);
            break;
        }
        case 8: {
            // The answers are drawn first because the step line quotes them and the dialog inside
            // the handler will ask for them.
            const QString said = answers();
            trace.step(n, QStringLiteral("click \"Сохранить\", answer %1").arg(said));
            window.Save_Click();
            break;
        }
        case 9: {
            const QString said = answers();
            trace.step(n, QStringLiteral("click \"Загрузить\", answer %1").arg(said));
            window.Command1_Click();
            break;
        }
        case 10:
            trace.step(n, QStringLiteral("click \"Сброс\""));
            window.cmdRestart_Click();
            break;
        case 11:
            trace.step(n, QStringLiteral("click \"Справка\""));
            window.Command2_Click();
            break;
        default:
            trace.step(n, QStringLiteral("click \"Искать\""));
            window.cmdSearch_Click();
            break;
        }
        record();
    }
    return trace.lines();
}

// The first step whose lines differ, with both versions of it.
QString firstDifference(const QStringList &expected, const QStringList &actual)
{
    const auto steps = [](const QStringList &lines) {
        QList<QStringList> blocks;
        for (const QString &line : lines) {
            // An unindented line opens a new block. Steps are numbered from 0 without gaps, so a
            // block's index is also its step number. The isEmpty() test gives a first line that is
            // indented a block to go into.
            if (!line.startsWith(QLatin1Char(' ')) || blocks.isEmpty())
                blocks.append(QStringList());
            blocks.last().append(line);
        }
        return blocks;
    };
    const QList<QStringList> want = steps(expected);
    const QList<QStringList> got = steps(actual);
    // Running to the longer of the two lists also finds a trace that merely ends early or goes on
    // too long. The missing side is shown as "(no such step)".
    for (qsizetype i = 0; i < qMax(want.size(), got.size()); ++i) {
        const QStringList a = i < want.size() ? want[i] : QStringList{QStringLiteral("(no such step)")};
        const QStringList b = i < got.size() ? got[i] : QStringList{QStringLiteral("(no such step)")};
        if (a != b) {
            // Both texts are filled in by one arg() call, so a percent sign and digit in the
            // recorded text are not expanded.
            return QStringLiteral("first difference at step %1\n--- recorded:\n%2\n--- now:\n%3")
                .arg(i)
                .arg(a.join(QLatin1Char('\n')), b.join(QLatin1Char('\n')));
        }
    }
    // An empty string means that the traces are equal, which is what replay() checks for.
    return {};
}

} // namespace

// Qt Test runs replay() once for each row that replay_data() adds, so each trace passes or fails
// on its own.
class TestGoldenTraces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replay_data();
    void replay();
};

void TestGoldenTraces::replay_data()
{
    // The column types must match both the values streamed into the rows, hence 1u for the seed,
    // and the types named in QFETCH.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");

    // The row's name is also the name of its trace file, so renaming a row means renaming the
    // file. A new seed or number of steps needs a new recording.
    QTest::newRow("game-pack") << "game" << "game-pack" << 1u << 1500;
    QTest::newRow("game-odd") << "game" << "game-odd" << 2u << 700;
    QTest::newRow("editor") << "editor" << "editor" << 3u << 1200;
}

void TestGoldenTraces::replay()
{
    QFETCH(QString, program);
    QFETCH(QString, folder);
    QFETCH(quint32, seed);
    QFETCH(int, steps);

    // Any program name other than "game" runs the editor.
    const QStringList lines =
        program == QLatin1String("game") ? gameTrace(folder, seed, steps) : editorTrace(folder, seed, steps);
    const QString path = TraceDir + QLatin1Char('/') + QLatin1String(QTest::currentDataTag()) + QStringLiteral(".trace");
    // It is enough that the variable exists: even the value 0 records. Recording overwrites the
    // trace and returns without comparing, so such a run says nothing about whether the behaviour
    // changed.
    if (qEnvironmentVariableIsSet("BRUMLO_RECORD_TRACES")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        qInfo("recorded %s: %d lines", qPrintable(path), int(lines.size()));
        return;
    }
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("no trace %1; record it with BRUMLO_RECORD_TRACES=1").arg(path)));
    // The recorder ends the file with a line break, so the split leaves one empty string at the
    // end, which is removed to match the list made now. An empty file becomes an empty list and
    // differs at step 0.
    QStringList recorded = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!recorded.isEmpty() && recorded.last().isEmpty())
        recorded.removeLast();
    const QString difference = firstDifference(recorded, lines);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// With Qt Widgets in use this main creates the QApplication that the windows and sendEvent calls
// above need. The moc file is included because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_MAIN(TestGoldenTraces)
#include "test_golden_traces.moc"
