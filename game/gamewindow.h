// SPDX-License-Identifier: MIT
// gamewindow.h: the game window Form1: board, side panel, level choice and every handler of the game.
//
// Its controls:
//   Form1                 the window
//   Label2                "Уровень N", the current level's number
//   Label3                the player's nickname
//   Label10               "Всего уровней: N", the levels counted at start-up
//   Image1(0..3)          the avatar's sprites facing up, down, right, left
//   Shape1                hidden marker of the avatar's place; the sprites are put where it is
//   LevelName             the level title splash; Timer4 waits 500 ms, Timer3 shrinks it every 40 ms
//   Frame1                the side panel, no caption
//   cmdMinimize, cmdExit  «_» minimises, «X» closes
//   Label6, Label7        the headings «Твоё время:» and «Рекорд:»
//   Picture1              the black clock box; takes every key of the game
//   Label1                the run clock, in Picture1
//   Timer2                ticks the run clock every 100 ms
//   Picture2, Label4      black box and the record holder
//   Picture3, Label5      black box and the record time
//   Label8(0), Label8(1)  black fillers behind Label4 and Label5
//   Command3              «Выбор уровня», opens Frame2
//   Command2              «Сменить ник»
//   About                 «О программе»
//   Frame2                the level choice: Text1 the number, Scroller picks it, Command4 «ok», Command5 «otmena»
//   HScroll1, VScroll1    the avatar's x and y (hidden); a change runs the move chain
//   HScroll2, VScroll2    their mirrors (hidden)
//   txtX, txtY            x and y as text (hidden); they move Shape1
//   cmdSearch             «Подсказка (Ы)» (hidden): the hint path finder
//   Save                  (hidden) the level-file rewrite of a completion
//   Command1              «Загрузить» (hidden): the board from "Save.txt"
//   Zabor, Way            (hidden) a wall, or floor, under the avatar
//   cmdClearMatrix        (hidden) the board clearing; the C key
//   cmdRestart            (hidden) the start-up again
//   Timer1, txtVal        the wave readout (hidden, never enabled)
//   Wall ... Weap         picture holders of the design (hidden)
//
// In the editor's trial (GameMode::Trial) the same window plays one board held in memory; see the
// constructor.
//
// Names that mean different things in the two programs:
//   Command1    game: the board from "Save.txt" (hidden); editor: «Загрузить», a level file
//   Command2    game: «Сменить ник»; editor: «Справка», the help box
//   Save        game: the rewrite of a completed level (hidden); editor: «Сохранить»
//   txtVal      game: the wave readout (hidden); editor: the level's title
//   txtX, txtY  game: the avatar's x and y (hidden); editor: the cursor's, which can be typed
//   Image1      game: the four avatar sprites; editor: the five brush pictures
//   cmdSearch   game: the hint path finder (hidden); editor: «Искать», which does nothing
//   Label1      game: the run clock; editor: the brush keys
//   Label2      game: the level number; editor: the path line
//   Frame1      game: the side panel; editor: the command panel
//   Picture1    game: the clock box, which takes the keys; editor: the empty key field
#pragma once

#include "board.h"
#include "filelock.h"
#include "levelrewrite.h"
#include "levelsource.h"
#include "painter.h"

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace brumlo {

class AboutBox;
class KeyField;
class PixelImage;
class TitleSplash;
class UserPrompts;

enum class GameMode {
    Play,
    // The editor's try-out of one board: no nickname, no file written, nothing but that board to play.
    Trial,
};

class GameWindow : public QWidget
{
    Q_OBJECT
public:
    // Builds every control; the start-up itself is Form_Load. Level files, the name file and "Save.txt"
    // are looked up in workingDir.
    GameWindow(UserPrompts &prompts, const QDir &workingDir, QWidget *parent = nullptr);
    // The levels come from levels instead of the working folder's level files. A trial asks no nickname
    // and writes no file; the level choice, the nickname command and the keys "<" and ">" do nothing;
    // finishing the level shows the time and closes the window.
    GameWindow(UserPrompts &prompts, const QDir &workingDir, LevelSource levels, GameMode mode,
               QWidget *parent = nullptr);
    ~GameWindow() override;

    // Takes effect at the next start-up (Form_Load).
    void setLevelSource(LevelSource levels) { m_levels = std::move(levels); }
    bool isTrial() const { return m_mode == GameMode::Trial; }

    void Form_Load(); // start-up, before the window is shown
    void Form_Unload(); // shutdown: writes the name file

    void cmdExit_Click(); // «X»: closes the window
    void cmdMinimize_Click(); // «_»: minimises the window
    void Command2_Click(); // «Сменить ник»
    void Command3_Click(); // «Выбор уровня»: opens the level choice
    void Command4_Click(); // «ok» of the level choice: loads the chosen level
    void Command5_Click(); // «otmena» of the level choice: closes it
    void About_Click(); // «О программе»
    // Returns whether the key is one of the game's.
    bool Picture1_KeyDown(int keyCode); // the black clock box: every key of the game

    void HScroll1_Change(); // avatar x (hidden): the position-change chain
    void VScroll1_Change(); // avatar y (hidden): the position-change chain
    void HScroll2_Change(); // mirror of x (hidden)
    void VScroll2_Change(); // mirror of y (hidden)
    void txtX_Change(); // x as text (hidden): moves the marker
    void txtY_Change(); // y as text (hidden): moves the marker
    void Scroller_Change(); // the number picker of the level choice

    void Timer2_Timer(); // run clock, every 100 ms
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
    void Proverka();

    // The persistent drawing surface: the board as last painted.
    const QImage &boardSurface() const
    {
        renderSurface();
        return m_surface;
    }

    // The window's state. Public so that tests can look at it and set up a run.
    Board board;
    QString PlayerName;
    QString LevelTitle;
    qint16 LevelIndex = 1;
    qint16 LevelCount = 0;
    QString LevelPath;
    qint16 RecordTenths = 0;
    qint16 RecordSeconds = 0;
    qint16 RecordMinutes = 0;
    QString RecordHolder;
    qint16 ClockTenths = 0;
    qint16 ClockSeconds = 0;
    qint16 ClockMinutes = 0;
    qint16 MoveLock = 0;
    qint16 SpawnX = 1;
    qint16 SpawnY = 1;
    // How long the rewrite waits for another program's lock on the level file.
    int lockWaitMs = DefaultLockWaitMs;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void buildPanel();
    void buildLevelChoice();
    void buildHiddenControls();
    void buildTabOrder();

    // One attempt of LoadLevel; only the first may fall back to the level before. Returns whether the
    // board on screen is now the one read from the level file.
    bool loadLevelAttempt(qint16 N, bool mayFallBack);
    void arrowKey(QScrollBar &holder, int step, int facing);
    void switchLevel(std::optional<qint16> target);
    void returnToStart();
    void placeSprites(int facing);
    QRect spriteRect(const PixelImage &sprite) const;
    const QImage &spritePicture(std::size_t index, const QSize &size) const;
    // After the sprites were hidden, shown or moved: repaints what changed on the screen, at once or with
    // the window's next paint.
    enum class SpritePaint { Later, Now };
    void spritesChanged(SpritePaint when = SpritePaint::Later);
    void setCaption(const QString &caption);
    // The level-file rewrite; announceRecord: tell the player, before the write, whether the run beats the
    // record the file holds at that moment (the completion does, the hidden button does not).
    void rewriteLevelFile(bool announceRecord);
    void showPlayerName();
    void warnOfLostLetters();
    void fitHolderLabel();

    UserPrompts &m_prompts;
    QDir m_dir;
    LevelSource m_levels;
    GameMode m_mode;
    TileSet m_tiles;
    void renderSurface() const;

    // The persistent drawing surface shows the board as it stood at the last DrawLevel, painted when it
    // is next looked at: a level load repaints the board three times in a row and only the last counts.
    mutable QImage m_surface;
    mutable bool m_surfaceStale = false;
    Board m_paintedBoard;
    std::unique_ptr<TitleSplash> m_splash;
    QPointer<AboutBox> m_about;
    bool m_opened = false;
    // The level whose board is on screen: its number and what was read from its file. Empty while the
    // initial board is shown, which is no level and is never written.
    struct ShownLevel
    {
        qint16 number;
        LoadedLevel loaded;
    };
    std::optional<ShownLevel> m_shown;

    // Window
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label10 = nullptr;
    std::array<PixelImage *, 4> Image1{};
    QWidget *m_spriteHolder = nullptr;
    // Where each sprite was last drawn; an empty rectangle for a hidden one.
    std::array<QRect, 4> m_drawnSprites{};
    mutable std::array<QImage, 4> m_spritePictures;
    QWidget *Shape1 = nullptr;
    QLabel *LevelName = nullptr;
    // Frame1, the side panel
    QFrame *Frame1 = nullptr;
    QPushButton *cmdMinimize = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *Label6 = nullptr;
    KeyField *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label7 = nullptr;
    QWidget *Picture2 = nullptr;
    QLabel *Label4 = nullptr;
    std::array<QLabel *, 2> Label8{};
    QWidget *Picture3 = nullptr;
    QLabel *Label5 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *About = nullptr;
    QPushButton *cmdSearch = nullptr;
    // Frame2, the level choice
    QGroupBox *Frame2 = nullptr;
    QLineEdit *Text1 = nullptr;
    QScrollBar *Scroller = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    // Position holders and developer controls, all hidden
    QScrollBar *HScroll1 = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QScrollBar *HScroll2 = nullptr;
    QScrollBar *VScroll2 = nullptr;
    QLineEdit *txtX = nullptr;
    QLineEdit *txtY = nullptr;
    QLineEdit *txtVal = nullptr;
    QPushButton *Save = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Zabor = nullptr;
    QPushButton *Way = nullptr;
    QPushButton *cmdClearMatrix = nullptr;
    QPushButton *cmdRestart = nullptr;
    // Picture holders of the design; the painter and the sprites take their pictures from the library.
    std::array<QWidget *, 9> pictureHolders{};
    // Timers
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QTimer *Timer4 = nullptr;
};

} // namespace brumlo
