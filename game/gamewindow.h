// SPDX-License-Identifier: MIT
// gamewindow.h: the game window Form1: every handler of the game. Its controls are built by its form
// (gamewindow_form.h), and the levels are played by the play session (playsession.h): the window hands it
// the keys and the clock's ticks and turns what it tells into labels, boxes, beeps and sprite moves. Where
// the levels come from, where their results go and what the player may do is said by the level source
// (levelsource.h). The names that mean different things in the two programs are listed in docs/names.md.
#pragma once

#include "board.h"
#include "filelock.h"
#include "gamewindow_form.h"
#include "levelsource.h"
#include "painter.h"
#include "playsession.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

namespace brumlo {

class AboutBox;
class RecordsWindow;
class PixelImage;
class TitleSplash;
class UserPrompts;

class GameWindow : public QWidget, private GameWindowForm
{
    Q_OBJECT
public:
    // Builds every control; the start-up itself is Form_Load. The levels, the name file and "Save.txt"
    // are those of the working folder.
    GameWindow(UserPrompts &prompts, const QDir &workingDir, QWidget *parent = nullptr);
    // The levels come from levels, played by its rules: the editor's trial asks no nickname and writes no
    // file; the level choice, the nickname command and the keys "<" and ">" do nothing; finishing the level
    // shows the time and closes the window.
    GameWindow(UserPrompts &prompts, LevelSource levels, QWidget *parent = nullptr);
    ~GameWindow() override;

    // Its rules hold at once; its levels are read from the next load on, and counted at the next start-up
    // (Form_Load).
    void setLevelSource(LevelSource levels) { m_session.setLevelSource(std::move(levels)); }
    // Where the levels come from and where their results go.
    const LevelSource &levelSource() const { return m_session.levelSource(); }

    void Form_Load(); // start-up, before the window is shown
    void Form_Unload(); // shutdown: writes the name file

    void cmdExit_Click(); // «X»: closes the window
    void cmdMinimize_Click(); // «_»: minimises the window
    void Command2_Click(); // «Сменить ник»
    void Command3_Click(); // «Выбор уровня»: opens the level choice
    void Command4_Click(); // «ok» of the level choice: loads the chosen level
    void Command5_Click(); // «otmena» of the level choice: closes it
    void About_Click(); // «О программе»
    // F2, wherever the focus is: «Рекорды», the records of every counted level; a row chosen there is
    // loaded as «ok» of the level choice loads its number.
    void showRecords();
    // Returns whether the key is one of the game's.
    bool Picture1_KeyDown(int keyCode); // the black clock box: every key of the game

    void HScroll1_Change(); // avatar x (hidden): its mirrors follow
    void VScroll1_Change(); // avatar y (hidden): its mirrors follow
    void HScroll2_Change(); // mirror of x (hidden)
    void VScroll2_Change(); // mirror of y (hidden)
    void txtX_Change(); // x as text (hidden): moves the marker
    void txtY_Change(); // y as text (hidden): moves the marker
    void Scroller_Change(); // the number picker of the level choice

    void Timer2_Timer(); // run clock, every 100 ms
    void GhostTimer_Timer(); // the ghost's next step is due
    void ReplayTimer_Timer(); // the replay's next step is due
    void Timer1_Timer(); // wave readout (never enabled)

    void Save_Click(); // «Сохранить» (hidden): the level-file rewrite
    void Command1_Click(); // «Загрузить» (hidden): board from "Save.txt"
    void Zabor_Click(); // «Стена (Enter)» (hidden): wall under the avatar
    void Way_Click(); // «Путь» (hidden): open floor under the avatar
    void cmdClearMatrix_Click(); // «Clear Matrix 2n3» (hidden; also the C key): board clearing
    void cmdRestart_Click(); // «Сброс» (hidden): the start-up again
    void cmdSearch_Click(); // «Подсказка (Ы)» (hidden): the hint path

    void LoadLevel(qint16 N);
    void TimerToZero();
    // Hides the four sprites; whoever shows one next repaints (spritesChanged).
    void AllInvisible();
    void DrawLevel();

    // The persistent drawing surface: the board as last painted, as the window shows it.
    QImage boardSurface() const;

    // The play of the levels. Tests look at its state, give its clock their own time source and set a
    // run's clock up through it.
    PlaySession &session() { return m_session; }
    const PlaySession &session() const { return m_session; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What the session tells, turned into the controls.
    void showPlayEvent(const PlayEvent &event);
    void showLevelReady(const PlayEvent &event);
    // The line between the level number and the name: text, or nothing; more for a tooltip and a screen
    // reader.
    void showNotice(const QString &text, const QString &more = {});
    // The clock timer follows the session's clock.
    void followClock();
    // The holders and their mirrors show cell; a change of either starts the clock timer.
    void showAvatarCell(QPoint cell);
    void placeSprites(int facing);
    QRect spriteRect(const PixelImage &sprite) const;
    const QImage &spritePicture(std::size_t index, const QSize &size) const;
    // After the sprites were hidden, shown or moved: repaints what changed on the screen, at once or with
    // the window's next paint. Every path that hides, shows or moves a sprite calls it.
    enum class SpritePaint { Later, Now };
    void spritesChanged(SpritePaint when = SpritePaint::Later);
    // The avatar's sprite for facing alone shown, where the marker is.
    void showSprite(int facing, SpritePaint when);
    void setCaption(const QString &caption);
    void showPlayerName();
    // After a box or a panel button, the keys go back to the clock box.
    void keysToClockBox();
    void warnOfLostLetters();
    void fitHolderLabel();
    // The time box's and the record boxes' values for a screen reader, from what their labels show.
    void tellScreenReader();

    // The ghost's sprite as the session places it, shown or hidden, repainted where it changed.
    void showGhost(const PlayEvent &event);

    UserPrompts &m_prompts;
    PlaySession m_session;
    TileSet m_tiles;

    // The persistent drawing surface shows the board as it stood at the last DrawLevel, and nothing
    // before the first one. The window paints it from that board, tile by tile where it is repainted,
    // instead of keeping a picture of it: a level load repaints the board three times in a row and only
    // the last counts.
    Board m_paintedBoard;
    bool m_boardPainted = false;
    std::unique_ptr<TitleSplash> m_splash;
    QPointer<AboutBox> m_about;
    QPointer<RecordsWindow> m_records;
    bool m_opened = false;

    // Where each sprite was last drawn; an empty rectangle for a hidden one.
    std::array<QRect, 4> m_drawnSprites{};
    mutable std::array<QImage, 4> m_spritePictures;

    QRect m_drawnGhost;
    std::array<QImage, 4> m_ghostPictures;
    QString m_toldGap; // the gap as a screen reader was last told it
};

} // namespace brumlo
