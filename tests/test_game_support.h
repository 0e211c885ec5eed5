// SPDX-License-Identifier: MIT
// test_game_support.h: a game window over a scratch working folder, with a scripted person.
#pragma once

#include "boardplaces.h"
#include "cp1251.h"
#include "gamewindow.h"
#include "levelfile.h"
#include "levelfolder.h"
#include "scriptedprompts.h"
#include "twips.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPoint>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace brumlo {

inline const QString LastLevelMessage = QStringLiteral(
    "Это был последний. Для смены уровня можно использовать клавиши '<' и '>', а также кнопку "
    "'Выбор уровня'. Свои уровни можно нарисовать в прилагающейся утилите 'Brumlo Level Editor'.");
inline const QString LoadErrorMessage = QStringLiteral("Ошибка при открытии файла уровня");

inline QByteArray fixtureBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(path));
    return file.readAll();
}

#define GAME_FIXTURE(name) ::brumlo::fixtureBytes(QFINDTESTDATA(QStringLiteral("fixtures/game/") + name))

class GameStand
{
public:
    GameStand()
    {
        QVERIFY(dir.isValid());
        prompts.observe = [this] { return window ? seen() : QString(); };
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    void writeLevel(int number, const Layout &layout, const QString &title = QStringLiteral("Уровень"),
                    const QByteArray &recordLine = {}) const
    {
        QByteArray bytes = levelFileBytes(layout.grid(), title);
        if (!recordLine.isEmpty())
            bytes += recordLine + "\r\n";
        writeFile(levelFileName(number), bytes);
    }

    QByteArray readFile(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The window as the program builds it; start() runs its start-up as well.
    GameWindow &create()
    {
        window = std::make_unique<GameWindow>(prompts, QDir(dir.path()));
        return *window;
    }

    GameWindow &start(const QString &nickname = QStringLiteral("Вася"))
    {
        prompts.inputAnswers = {nickname};
        create();
        window->Form_Load();
        prompts.calls.clear();
        return *window;
    }

    template<typename T = QWidget>
    T *child(const char *name) const
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    QString text(const char *label) const { return child<QLabel>(label)->text(); }
    QTimer *timer(const char *name) const { return child<QTimer>(name); }
    QPoint avatar() const
    {
        return QPoint(child<QScrollBar>("HScroll1")->value(), child<QScrollBar>("VScroll1")->value());
    }

    // The only sprite shown, or -1 when none or several are.
    int facing() const
    {
        int shown = -1;
        for (int i = 0; i < 4; ++i) {
            if (!child(qPrintable(QStringLiteral("Image1(%1)").arg(i)))->isHidden()) {
                if (shown != -1)
                    return -1;
                shown = i;
            }
        }
        return shown;
    }

    // The avatar's cell as its sprite is drawn, "x,y", or "-" when no single sprite shows.
    QString avatarAsDrawn() const
    {
        const int shown = facing();
        if (shown < 0)
            return QStringLiteral("-");
        const QPoint place = child(qPrintable(QStringLiteral("Image1(%1)").arg(shown)))->pos();
        const auto cell = [](int pixels) { return (pixelsToTwips(pixels) - markerLeftTwips(0)) / CellTwips; };
        return QStringLiteral("%1,%2").arg(cell(place.x())).arg(cell(place.y()));
    }

    // What a player sees of the window, in one line: the avatar as drawn and its facing, the clock and
    // whether it runs, the record holder and time, the caption and the level number.
    QString seen() const
    {
        static const char *const facings[] = {"up", "down", "right", "left"};
        const int shown = facing();
        return QStringLiteral("avatar %1 %2 | clock %3 %4 | record \"%5\" %6 | %7 | %8")
            .arg(avatarAsDrawn(), QLatin1String(shown < 0 ? "?" : facings[shown]), text("Label1"),
                 QLatin1String(timer("Timer2")->isActive() ? "runs" : "stopped"), text("Label4"), text("Label5"),
                 window->windowTitle(), text("Label2"));
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(child("Picture1"), key, modifiers);
    }

    // A key given as the platform reports it: its Qt key and the text it types.
    bool rawKey(int qtKey, const QString &text, bool autoRepeat = false) const
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text, autoRepeat);
        QApplication::sendEvent(child("Picture1"), &press);
        return press.isAccepted();
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<GameWindow> window;
};

} // namespace brumlo
