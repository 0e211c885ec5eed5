// SPDX-License-Identifier: MIT
// gamewindow_form.h: the controls of the game window Form1, built as the design lays them out, and
// connected to the window's handlers. The window itself (gamewindow.h) holds the handlers, the play session
// they drive and what it has painted; the form holds no state of the game.
//
// The controls:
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
//   Ghost, GhostTimer     the record run's ghost (F4) and the wait for its next step
//   ReplayTimer           the wait for the next step of the record run replayed (F3)
//   Picture2, Label4      black box and the record holder
//   Picture3, Label5      black box and the record time
//   Label8(0), Label8(1)  black fillers behind Label4 and Label5
//   Command3              «Выбор уровня», opens Frame2
//   Command2              «Сменить ник»
//   About                 «О программе»
//   Frame2                the level choice: Text1 the number, Scroller picks it, Command4 «ok», Command5 «otmena»
//   HScroll1, VScroll1    the avatar's x and y (hidden), as the play core has them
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
// Names that mean different things in the two programs (Command1, Save, txtVal, Label1, Picture1 and
// others) are listed once, for both, in docs/names.md.
#pragma once

#include <QCoreApplication>

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;
class QWidget;

namespace brumlo {

class GameWindow;
class KeyField;
class PixelImage;

struct GameWindowForm
{
    Q_DECLARE_TR_FUNCTIONS(brumlo::GameWindow)

public:
    // Builds every control on window and connects each to its handler.
    void setupUi(GameWindow &window);

    // Window
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Ways = nullptr; // the open directions from the avatar's cell
    QLabel *Notice = nullptr; // a line for the player between the level number and the name
    // The sprites live in a holder of the window's size that is never shown; the window draws them.
    QWidget *SpriteHolder = nullptr;
    std::array<PixelImage *, 4> Image1{};
    // The record run's ghost, drawn under the avatar; GhostTimer waits for its next step.
    PixelImage *Ghost = nullptr;
    QWidget *Shape1 = nullptr;
    QLabel *LevelName = nullptr;
    // Frame1, the side panel
    QFrame *Frame1 = nullptr;
    QPushButton *cmdMinimize = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *Label6 = nullptr;
    KeyField *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Gap = nullptr; // the gap to the ghost, under the clock box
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
    QTimer *GhostTimer = nullptr;
    QTimer *ReplayTimer = nullptr; // the replay's next step (F3)

private:
    void buildWindow(GameWindow &window);
    void buildPanel(GameWindow &window);
    void buildLevelChoice(GameWindow &window);
    void buildHiddenControls(GameWindow &window);
    void buildTabOrder();
};

} // namespace brumlo
