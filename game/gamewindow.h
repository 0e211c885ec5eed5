// SPDX-License-Identifier: MIT
// gamewindow.h: the game window Form1: every handler of the game. Its controls are built by its form
// (gamewindow_form.h), and one attempt at a level is played by the play core (playcore.h): the window
// turns what the core reports into labels, boxes, beeps and sprite moves. Where the levels come from, where
// their results go and what the player may do is said by the level source (levelsource.h).
#pragma once

#include "board.h"
#include "filelock.h"
#include "gamewindow_form.h"
#include "levelsource.h"
#include "painter.h"
#include "playcore.h"
#include "recordrun.h"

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

    // Takes effect at the next start-up (Form_Load).
    void setLevelSource(LevelSource levels) { m_levels = std::move(levels); }
    // Where the levels come from and where their results go.
    const LevelSource &levelSource() const { return m_levels; }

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
    void AllInvisible();
    void LevelCompleted();
    void DrawLevel();
    // What the cell the avatar stepped onto sets off: back to the start, or the level's completion.
    void Proverka();

    // The persistent drawing surface: the board as last painted.
    const QImage &boardSurface() const
    {
        renderSurface();
        return m_surface;
    }

    // The attempt being played. Tests give its clock their own time source.
    PlayCore &playCore() { return m_core; }

private:
    // Declared first: the state below refers into it.
    PlayCore m_core;

public:
    // The game's state, held by the play core. Public so that tests can look at it and set up a run.
    Board &board = m_core.board;
    QString PlayerName;
    QString LevelTitle;
    qint16 &LevelIndex = m_core.LevelIndex;
    qint16 LevelCount = 0;
    QString LevelPath;
    qint16 &RecordTenths = m_core.RecordTenths;
    qint16 &RecordSeconds = m_core.RecordSeconds;
    qint16 &RecordMinutes = m_core.RecordMinutes;
    QString &RecordHolder = m_core.RecordHolder;
    qint16 &ClockTenths = m_core.ClockTenths;
    qint16 &ClockSeconds = m_core.ClockSeconds;
    qint16 &ClockMinutes = m_core.ClockMinutes;
    qint16 &MoveLock = m_core.MoveLock;
    qint16 &SpawnX = m_core.SpawnX;
    qint16 &SpawnY = m_core.SpawnY;
    // How long the rewrite waits for another program's lock on the level file.
    int lockWaitMs = DefaultLockWaitMs;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // One attempt of LoadLevel; only the first may fall back to the level before. Returns whether the
    // board on screen is now the one read from the level file.
    bool loadLevelAttempt(qint16 N, bool mayFallBack);
    void arrowKey(int facing);
    void switchLevel(std::optional<qint16> target);
    // The holders and their mirrors show cell, the core's avatar unless told otherwise; a change of
    // either starts the clock timer.
    void showAvatarCell(QPoint cell);
    void showAvatarCell() { showAvatarCell(m_core.avatar()); }
    void returnToStart();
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
    // The level-file rewrite; announceRecord: tell the player, before the write, whether the run beats the
    // record the file holds at that moment (the completion does, the hidden button does not). steps: the
    // finished run's, kept beside the level when it sets the record; the hidden button keeps none.
    void rewriteLevelFile(bool announceRecord, const QList<RunStep> *steps = nullptr);
    void showPlayerName();
    void warnOfLostLetters();
    void fitHolderLabel();
    // The time box's and the record boxes' values for a screen reader, from what their labels show.
    void tellScreenReader();
    const PlayRules &rules() const;

    // The ghost of the level's kept record run: back on the start, waiting for the player's first step.
    void resetGhost();
    // Takes the ghost's steps that are due, and waits for the next one.
    void advanceGhost();
    // The ghost's sprite where its core stands, shown or hidden, repainted where it changed.
    void showGhost();
    // F3: the avatar walks the kept run from the start, by the replay's rules, until a key or a click.
    void startReplay();
    void advanceReplay();
    void stopReplay();
    // The level as after its load, without reading its file again.
    void putLevelBack();

    UserPrompts &m_prompts;
    LevelSource m_levels;
    PlayCore::StepResult m_step; // the step Proverka answers
    TileSet m_tiles;
    void renderSurface() const;

    // The persistent drawing surface shows the board as it stood at the last DrawLevel, painted when it
    // is next looked at: a level load repaints the board three times in a row and only the last counts.
    mutable QImage m_surface;
    mutable bool m_surfaceStale = false;
    Board m_paintedBoard;
    std::unique_ptr<TitleSplash> m_splash;
    QPointer<AboutBox> m_about;
    QPointer<RecordsWindow> m_records;
    bool m_opened = false;

    // Where each sprite was last drawn; an empty rectangle for a hidden one.
    std::array<QRect, 4> m_drawnSprites{};
    mutable std::array<QImage, 4> m_spritePictures;

    // The record run kept beside the level on screen, if any.
    std::optional<RecordRun> m_keptRun;
    PlayCore m_ghostCore; // the ghost plays the kept run on a board of its own
    RunFeed m_ghostFeed;
    bool m_ghostOn = true; // F4; kept in the name file
    QRect m_drawnGhost;
    std::array<QImage, 4> m_ghostPictures;
    bool m_replaying = false;
    RunFeed m_replayFeed;
};

} // namespace brumlo
