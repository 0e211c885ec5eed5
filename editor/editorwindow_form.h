// SPDX-License-Identifier: MIT
// editorwindow_form.h: the controls of the editor window Form1, built as the design lays them out, and
// connected to the window's handlers. The window itself (editorwindow.h) holds the handlers and the state
// the controls show.
//
// The controls:
//   Form1                the window
//   Shape1               the cursor frame
//   txtVal               the level's title
//   Label2               the path line
//   Label1(0..4)         the brush keys "(1)" to "(5)"
//   Option1(0..4)        which brush is on (disabled: only the keys change it)
//   Image1(0..4)         the brushes' pictures
//   HScroll1, VScroll1   the cursor's x and y (never shown)
//   HScroll2, VScroll2   their mirrors (never shown)
//   Frame1               the command panel
//   Picture1             the empty key field; takes every key but Enter
//   cmdExit              «X»: ends the program
//   cmdSearch            «Искать»: does nothing
//   txtX, txtY           the cursor's x and y; a typed number moves only the frame
//   cmdRestart           «Сброс»: the initial board
//   Save                 «Сохранить»: the save dialog
//   Command1             «Загрузить»: the open dialog
//   Way                  «Путь»: floor under the cursor
//   Zabor                «Стена (Enter)», the default button: the brush under the cursor
//   cmdClearMatrix       «Clear Matrix 2n3»: the board clearing; the C key
//   Command2             «Справка»: the help box
//   cmdPlay              «Играть (F5)», below the panel, and F5 anywhere: the board played in the game's window
//   cmdUndo, cmdRedo     «↶» and «↷», right of it: undo and redo, as Ctrl+Z and Ctrl+Y do
//   lblRoute             under the brush column: the shortest route's length, or why there is none;
//                        F6 shows or hides the route on the board
//   Timer1               the wave readout, never enabled
//   Wall ... YellowPath  tile holders (never shown)
//
// Names that mean different things in the two programs (Command1, Save, txtVal, Label1, Picture1 and
// others) are listed once, for both, in docs/names.md.
#pragma once

#include <QCoreApplication>
#include <QValidator>

#include <array>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;
class QWidget;

namespace brumlo {

class EditorWindow;
class PixelImage;

// At most 49 characters can be typed into the title box, yet a longer title read from a file is kept
// whole and can still be shortened. A length limit on the line edit itself would cut such a title.
class TitleTypingRule : public QValidator
{
public:
    explicit TitleTypingRule(QLineEdit *edit);

    // Announces a text set from code, so that it is not refused as typing.
    void expectLength(qsizetype length) { m_length = length; }

    State validate(QString &input, int &) const override;

private:
    qsizetype m_length;
};

struct EditorWindowForm
{
    Q_DECLARE_TR_FUNCTIONS(brumlo::EditorWindow)

public:
    // Builds every control on window and connects each to its handler. The texts that show the window's
    // state (title, path line, caption) are the window's to set.
    void setupUi(EditorWindow &window);

    // The words for a cell's code, as a screen reader hears them.
    static QString cellKindName(qint16 code);

    // Window
    QWidget *Shape1 = nullptr;
    QLineEdit *txtVal = nullptr;
    TitleTypingRule *titleRule = nullptr;
    QLabel *Label2 = nullptr;
    std::array<QLabel *, 5> Label1{};
    std::array<QRadioButton *, 5> Option1{};
    QButtonGroup *optionGroup = nullptr;
    std::array<PixelImage *, 5> Image1{};
    QScrollBar *HScroll1 = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QScrollBar *HScroll2 = nullptr;
    QScrollBar *VScroll2 = nullptr;
    PixelImage *Wall = nullptr;
    PixelImage *WhiteWall = nullptr;
    PixelImage *Beton = nullptr;
    PixelImage *Finish = nullptr;
    PixelImage *Start = nullptr;
    PixelImage *WWWay = nullptr;
    PixelImage *YellowPath = nullptr;
    QTimer *Timer1 = nullptr;
    // Frame1, the command panel
    QGroupBox *Frame1 = nullptr;
    QWidget *Picture1 = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdSearch = nullptr;
    QLineEdit *txtX = nullptr;
    QLineEdit *txtY = nullptr;
    QPushButton *cmdRestart = nullptr;
    QPushButton *Save = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Way = nullptr;
    QPushButton *Zabor = nullptr;
    QPushButton *cmdClearMatrix = nullptr;
    QPushButton *Command2 = nullptr;
    // Below the panel
    QPushButton *cmdPlay = nullptr;
    QPushButton *cmdUndo = nullptr;
    QPushButton *cmdRedo = nullptr;
    QLabel *lblRoute = nullptr;

private:
    void buildWindow(EditorWindow &window);
    void buildBrushColumn(EditorWindow &window);
    void buildHiddenControls(EditorWindow &window);
    void buildPanel(EditorWindow &window);
    void buildBelowPanel(EditorWindow &window);
    void buildTabOrder();
};

} // namespace brumlo
