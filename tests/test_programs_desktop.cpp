// SPDX-License-Identifier: MIT
// The two programs as a player starts them, on a private X display, under openbox or with no window
// manager ("--wm openbox" or "--wm none"), driven and looked at through the X server only: the game asks
// for the name in the person's language, opens centred, shows its boxes over its window and keeps the
// name when it is closed; the editor finishes what a killed renumbering left, shows the initial board and
// runs until a signal to end, also while its restore question is open, and keeps the board it offered;
// the launcher's reason not to start is told and the program ends with a failure, touching no file.
// Skipped (77) where Xvfb, xdotool, xprop, ImageMagick's import or the window manager is missing.
#include "board.h"
#include "keptboard.h"
#include "levelfile.h"
#include "painter.h"
#include "privatedisplay.h"
#include "renumber.h"
#include "testfiles.h"
#include "twips.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>

using namespace brumlo;

namespace {

QString display;
bool withWindowManager = false;
constexpr QSize Screen(1024, 768);

QString xdotool(const QStringList &arguments)
{
    QProcess run;
    endWithThisTest(run);
    run.start(QStringLiteral("xdotool"), arguments);
    run.waitForFinished(10000);
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

struct Shown
{
    QString id;
    QString name;
    QRect geometry;
};

// The visible windows of a process, as the X server knows them.
QList<Shown> windowsOf(qint64 pid)
{
    QList<Shown> shown;
    const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                 QString::number(pid), QStringLiteral("--name"), QStringLiteral(".")});
    for (const QString &id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QHash<QString, int> values;
        const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        for (const QString &line : shell.split(QLatin1Char('\n')))
            values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
        shown.append({id, xdotool({QStringLiteral("getwindowname"), id}),
                      QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                            values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")))});
    }
    return shown;
}

// The process's visible window of that name, once it is there and has stood still for a moment (the
// window manager places it first); an empty id when none came within twenty seconds.
Shown waitForWindow(QProcess &process, const QString &name)
{
    QElapsedTimer clock;
    clock.start();
    Shown last;
    while (clock.elapsed() < 20000 && process.state() == QProcess::Running) {
        for (const Shown &window : windowsOf(process.processId())) {
            if (window.name != name)
                continue;
            if (window.id == last.id && window.geometry == last.geometry)
                return window;
            last = window;
        }
        process.waitForFinished(200); // also notes an early end
    }
    return {};
}

// What the process shows, for a failure's message.
QString namesOf(QProcess &process)
{
    process.waitForFinished(100);
    if (process.state() != QProcess::Running)
        return QStringLiteral("ended with %1 (%3), %2").arg(process.exitCode()).arg(process.exitStatus() == QProcess::NormalExit ? "exit" : "crash").arg(QString::fromUtf8(process.readAllStandardOutput()));
    QStringList names;
    for (const Shown &window : windowsOf(process.processId()))
        names.append(QStringLiteral("«%1» %2,%3").arg(window.name).arg(window.geometry.x()).arg(window.geometry.y()));
    return QStringLiteral("shows ") + names.join(QStringLiteral(", "));
}

// A property of a window as xprop tells it: "WM_TRANSIENT_FOR(WINDOW): window id # 0x400006".
QString xprop(const QString &id, const QString &property)
{
    QProcess run;
    endWithThisTest(run);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral("xprop"), {QStringLiteral("-id"), id, property});
    run.waitForFinished(10000);
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

// The window as the X server shows it.
QImage pictureOf(const Shown &window)
{
    QProcess import;
    endWithThisTest(import);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    import.setProcessEnvironment(environment);
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), window.id, QStringLiteral("png:-")});
    import.waitForFinished(10000);
    return QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

// Whether the window shows the board as the painter draws it, but for the cells around the cursor frame
// at (1, 1) and those that the shortest route's marks may cover (the row and the column given).
bool showsBoard(const QImage &shown, const Board &board, int routeRow, int routeColumn)
{
    QImage painted = makeBoardSurface();
    paintBoard(painted, qRgb(0, 0, 0), board, TileSet::forProgram(Program::Editor));
    painted = painted.convertToFormat(QImage::Format_RGB32);
    if (shown.width() < BoardOrigin.x() + BoardPixels || shown.height() < BoardOrigin.y() + BoardPixels)
        return false;
    // The title box below covers the board's last row of pixels.
    for (int y = 0; y < BoardPixels - 1; ++y) {
        for (int x = 0; x < BoardPixels; ++x) {
            const int cellX = x / TilePixels;
            const int cellY = y / TilePixels;
            if ((cellX < 3 && cellY < 3) || cellY == routeRow || cellX == routeColumn)
                continue;
            if (shown.pixel(BoardOrigin.x() + x, BoardOrigin.y() + y) != painted.pixel(x, y))
                return false;
        }
    }
    return true;
}

// Keys to a window, as a person types them once the window has the keyboard.
void typeInto(const Shown &window, const QStringList &what)
{
    xdotool({withWindowManager ? QStringLiteral("windowactivate") : QStringLiteral("windowfocus"), QStringLiteral("--sync"),
             window.id});
    for (const QString &step : what) {
        if (step.startsWith(QLatin1String("key:")))
            xdotool({QStringLiteral("key"), step.mid(4)});
        else
            xdotool({QStringLiteral("type"), step});
    }
}

// A program started as the desktop starts it, in a folder of its own.
struct Started
{
    HelperProcess run;

    Started(const QString &program, const QString &folder, const QHash<QString, QString> &environment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("XAUTHORITY"));
        for (const QString &name : {QStringLiteral("LANGUAGE"), QStringLiteral("LC_ALL"), QStringLiteral("LC_MESSAGES"),
                                    QStringLiteral("LANG")})
            env.remove(name);
        for (auto value = environment.begin(); value != environment.end(); ++value)
            env.insert(value.key(), value.value());
        run.process.setProcessEnvironment(env);
        run.process.setWorkingDirectory(folder);
        run.process.setProcessChannelMode(QProcess::MergedChannels);
        run.process.start(program, {});
        run.process.waitForStarted(10000);
    }

    bool endsWithin(int ms) { return run.process.waitForFinished(ms); }
};

QByteArray levelBytes(const QString &title)
{
    Board board;
    initialiseBoard(board);
    return levelFileBytes(board.Cells, title);
}

} // namespace

class TestProgramsDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gameAsksTheNameAndKeepsIt_data();
    void gameAsksTheNameAndKeepsIt();
    void editorRunsUntilASignal();
    void editorEndsWhileItsQuestionIsOpen();
    void startFailureIsToldAndNothingIsTouched_data();
    void startFailureIsToldAndNothingIsTouched();
};

void TestProgramsDesktop::gameAsksTheNameAndKeepsIt_data()
{
    QTest::addColumn<QString>("language"); // LANG
    QTest::addColumn<QString>("prompt");   // the name box's title

    QTest::newRow("no language set: Russian") << "" << "Без имени никак";
    QTest::newRow("English") << "en_US.UTF-8" << "No name, no game";
}

void TestProgramsDesktop::gameAsksTheNameAndKeepsIt()
{
    QFETCH(QString, language);
    QFETCH(QString, prompt);

    QTemporaryDir dir;
    // The first level's finish is a step right of its start.
    Board board;
    initialiseBoard(board);
    board.Cells.set(2, 1, CellFinish);
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level1")), levelFileBytes(board.Cells, QStringLiteral("Первый"))));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level2")), levelBytes(QStringLiteral("Второй"))));
    QHash<QString, QString> environment;
    if (!language.isEmpty())
        environment.insert(QStringLiteral("LANG"), language);
    Started game(QStringLiteral(BRUMLO_GAME_PROGRAM), dir.path(), environment);

    const Shown box = waitForWindow(game.run.process, prompt);
    QVERIFY2(!box.id.isEmpty(), qPrintable(namesOf(game.run.process)));
    typeInto(box, {QStringLiteral("key:ctrl+a"), QStringLiteral("Vasya"), QStringLiteral("key:Return")});

    // The window opens in the middle of the screen, with the level's title in its caption.
    const Shown window = waitForWindow(game.run.process, QStringLiteral("Brumlo - Первый"));
    QVERIFY2(!window.id.isEmpty(), qPrintable(namesOf(game.run.process)));
    const QPoint offCentre = window.geometry.center() - QRect(QPoint(0, 0), Screen).center();
    QVERIFY2(qAbs(offCentre.x()) <= 16 && qAbs(offCentre.y()) <= 32,
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(window.geometry.x()).arg(window.geometry.y())
                            .arg(window.geometry.width()).arg(window.geometry.height())));

    // A box of the play stands over the window: the level finished, from the clock box that has the keys.
    const QPoint clockBox = twipsRect(5160 + 360, 1080, 1335, 615).center();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window.id, QString::number(clockBox.x()),
             QString::number(clockBox.y()), QStringLiteral("click"), QStringLiteral("1")});
    typeInto(window, {QStringLiteral("key:Right")});
    const Shown finished = waitForWindow(game.run.process, QStringLiteral("You Win!"));
    QVERIFY2(!finished.id.isEmpty(), qPrintable(namesOf(game.run.process)));
    const QString transient = xprop(finished.id, QStringLiteral("WM_TRANSIENT_FOR"));
    QVERIFY2(transient.endsWith(QStringLiteral("0x") + QString::number(window.id.toULongLong(), 16)),
             qPrintable(transient + QStringLiteral(", the window is ") + window.id));
    typeInto(finished, {QStringLiteral("key:Return")});
    const Shown next = waitForWindow(game.run.process, QStringLiteral("Brumlo - Второй"));
    QVERIFY2(!next.id.isEmpty(), qPrintable(namesOf(game.run.process)));

    if (!withWindowManager)
        return; // no close button without a window manager
    // Closed by the window manager, as its close button does.
    typeInto(next, {QStringLiteral("key:alt+F4")});
    QVERIFY(game.endsWithin(10000));
    QCOMPARE(game.run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.run.process.exitCode(), 0);
    QVERIFY2(readAll(dir.filePath(QStringLiteral("LastPlayerName.txt"))).startsWith("\"Vasya\"\r\n"),
             readAll(dir.filePath(QStringLiteral("LastPlayerName.txt"))).constData());
}

void TestProgramsDesktop::editorRunsUntilASignal()
{
    QTemporaryDir dir;
    // The new level of an insertion killed before its journal was written: the start takes it away.
    const QString leftover = dir.filePath(QLatin1String(RenumberNewLevelName));
    QVERIFY(writeAll(leftover, levelBytes(QStringLiteral("Новый"))));
    Started editor(QStringLiteral(BRUMLO_EDITOR_PROGRAM), dir.path());
    const Shown window = waitForWindow(editor.run.process, QStringLiteral("Brumlo - Редактор уровней"));
    QVERIFY2(!window.id.isEmpty(), qPrintable(namesOf(editor.run.process)));
    QVERIFY(!editor.endsWithin(500));
    Board initial;
    initialiseBoard(initial);
    // The initial board, with the route along the top row and down the right column.
    QVERIFY(showsBoard(pictureOf(window), initial, 1, 17));
    QVERIFY(!QFileInfo::exists(leftover));

    // A logout: the editor ends as «X» ends it, at once and without a failure.
    ::kill(pid_t(editor.run.process.processId()), SIGTERM);
    QVERIFY(editor.endsWithin(10000));
    QCOMPARE(editor.run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.run.process.exitCode(), 0);
    QCOMPARE(entries(dir.path()), QStringList());
}

void TestProgramsDesktop::editorEndsWhileItsQuestionIsOpen()
{
    QTemporaryDir dir;
    Board board;
    initialiseBoard(board);
    board.Cells.set(4, 4, CellConcrete);
    const QString kept = dir.filePath(QStringLiteral(".brumlo-kept.00000000000000d1"));
    const QByteArray bytes = keptBoardBytes(
        KeptBoard{board.Cells, board.Wave,
                  {QStringLiteral("Забытый"), QStringLiteral("Путь к файлу"), QStringLiteral("Brumlo - Редактор уровней")}});
    QVERIFY(writeAll(kept, bytes));

    Started editor(QStringLiteral(BRUMLO_EDITOR_PROGRAM), dir.path());
    const Shown question = waitForWindow(editor.run.process, QStringLiteral("Brumlo Level Editor"));
    QVERIFY2(!question.id.isEmpty(), qPrintable(namesOf(editor.run.process)));
    const Shown window = waitForWindow(editor.run.process, QStringLiteral("Brumlo - Редактор уровней"));
    QVERIFY2(!window.id.isEmpty(), qPrintable(namesOf(editor.run.process)));
    // Over the editor, in its middle.
    const QPoint offCentre = question.geometry.center() - window.geometry.center();
    QVERIFY2(offCentre.manhattanLength() <= 32,
             qPrintable(QStringLiteral("question at %1,%2, editor at %3,%4").arg(question.geometry.x())
                            .arg(question.geometry.y()).arg(window.geometry.x()).arg(window.geometry.y())));

    ::kill(pid_t(editor.run.process.processId()), SIGTERM);
    QVERIFY2(editor.endsWithin(10000), qPrintable(namesOf(editor.run.process)));
    QCOMPARE(editor.run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.run.process.exitCode(), 0);
    // No answer was given: the board is still kept, for the next start.
    QCOMPARE(entries(dir.path()), QStringList{QFileInfo(kept).fileName()});
    QCOMPARE(readAll(kept), bytes);
}

void TestProgramsDesktop::startFailureIsToldAndNothingIsTouched_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");

    QTest::newRow("the game") << BRUMLO_GAME_PROGRAM << "Brumlo";
    QTest::newRow("the editor") << BRUMLO_EDITOR_PROGRAM << "Brumlo Level Editor";
}

void TestProgramsDesktop::startFailureIsToldAndNothingIsTouched()
{
    QFETCH(QString, program);
    QFETCH(QString, title);

    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Level1")), levelBytes(QStringLiteral("Первый"))));
    const QStringList before = entries(dir.path());
    Started started(program, dir.path(), {{QStringLiteral("BRUMLO_START_FAILURE"), QStringLiteral("/home/player/Brumlo: disk full")}});
    const Shown box = waitForWindow(started.run.process, title);
    QVERIFY2(!box.id.isEmpty(), qPrintable(namesOf(started.run.process)));
    QCOMPARE(windowsOf(started.run.process.processId()).size(), 1); // the box, and no window behind it
    typeInto(box, {QStringLiteral("key:Return")});
    QVERIFY(started.endsWithin(10000));
    QCOMPARE(started.run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(started.run.process.exitCode(), 1);
    QCOMPARE(entries(dir.path()), before);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("Level1"))), levelBytes(QStringLiteral("Первый")));
}

int main(int argc, char *argv[])
{
    QList<char *> arguments{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--wm" && i + 1 < argc)
            withWindowManager = QByteArray(argv[++i]) == "openbox";
        else
            arguments.append(argv[i]);
    }
    for (const char *tool : {"Xvfb", "xdotool", "xprop", "import", withWindowManager ? "openbox" : "xdotool"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            std::printf("programs desktop test: %s is not installed\n", tool);
            return 77;
        }
    }
    HelperProcess xvfb;
    display = startDisplay(xvfb);
    if (display.isEmpty()) {
        std::printf("programs desktop test: Xvfb did not start\n");
        return 77;
    }
    qputenv("DISPLAY", display.toLocal8Bit());
    qunsetenv("XAUTHORITY");
    HelperProcess openbox;
    if (withWindowManager) {
        openbox.process.start(QStringLiteral("openbox"), {});
        // Running once it has taken the root window's focus handling: a second of grace is plenty.
        QThread::msleep(1000);
    }

    QCoreApplication app(argc, argv);
    TestProgramsDesktop test;
    int count = int(arguments.size());
    return QTest::qExec(&test, count, arguments.data());
}

#include "test_programs_desktop.moc"
