// SPDX-License-Identifier: MIT
// editorwindow.h: the level editor's one window, Form1: every handler of the editor, and the state its
// controls show: the board, the title, the path line and the caption. The controls themselves are in its
// form (editorwindow_form.h); the names that mean different things in the two programs, in docs/names.md.
#pragma once

#include "board.h"
#include "editorwindow_form.h"
#include "filelock.h"
#include "keptboard.h"
#include "mousedrawing.h"
#include "painter.h"
#include "undosteps.h"

#include <QDir>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QSettings;
class QTimer;
class QUndoStack;

namespace brumlo {

class BoardMouse;
class GameWindow;
class LevelListDialog;
class UserPrompts;
struct FileError;

class EditorWindow : public QWidget, private StepTarget, private EditorWindowForm
{
    Q_OBJECT
public:
    // Probing and the proposed file names refer to workingDir; the dialogs give full paths back.
    EditorWindow(UserPrompts &prompts, const QDir &workingDir, QWidget *parent = nullptr);
    ~EditorWindow() override;

    // Start-up, before the window is shown, and again by the reset.
    void Form_Load(); // start-up
    void DrawLevel();

    void Picture1_KeyDown(int keyCode); // the empty key field: every key of the editor
    void Zabor_Click(); // «Стена (Enter)»: paints the cell under the cursor
    void Way_Click(); // «Путь»: open floor under the cursor
    void cmdClearMatrix_Click(); // «Clear Matrix 2n3»: board clearing
    void cmdRestart_Click(); // «Сброс»: back to the initial board
    void cmdExit_Click(); // «X»: ends the program
    void cmdSearch_Click(); // «Искать»: does nothing
    void Command2_Click(); // «Справка»: the help box
    void Save_Click(); // «Сохранить»
    void Command1_Click(); // «Загрузить»
    // Ctrl+S wherever the focus is: the board written over the file it was loaded from or last saved to,
    // with no dialog, as «Сохранить» writes; with no such file, «Сохранить» itself.
    void saveToOpenFile();
    // «Играть (F5)», and F5 wherever the focus is: checks the board and plays it in the game's own
    // window, modal over the editor; nothing of the editor changes and no file is written.
    void cmdPlay_Click();
    // «Уровни», on F7 wherever the focus is: the list of the working folder's levels, from which a level is
    // opened as «Загрузить» opens it, moved to another number, or a new one put in.
    void showLevelList();
    static inline const QKeySequence LevelListKey{Qt::Key_F7};
    // The list while it is open, else null.
    LevelListDialog *levelList() const;
    void HScroll1_Change(); // cursor x (never shown)
    void VScroll1_Change(); // cursor y (never shown)
    void HScroll2_Change(); // mirror of x (never shown)
    void VScroll2_Change(); // mirror of y (never shown)
    void txtX_Change(); // cursor x as text
    void txtY_Change(); // cursor y as text
    void Timer1_Timer(); // developer readout (never enabled)

    const Board &board() const { return m_state.board; }
    qint16 levelCount() const { return LevelCount; }
    // The painted board as the window shows it.
    QImage boardSurface() const;
    // F6: the shortest route marked on the board, over the tiles; hidden at first. onRouteShownChanged
    // runs when the choice changes, so that the program can remember it.
    bool routeShown() const { return m_routeShown; }
    void setRouteShown(bool shown);
    std::function<void(bool shown)> onRouteShownChanged;
    // The cells of the route the status line tells of, the finish last; empty when there is none.
    const QList<QPoint> &route() const { return m_route; }

    // The trial window of the last F5, kept for the next one; null before the first.
    GameWindow *trialWindow() const { return m_trial.get(); }

    // How long a save waits for the game's lock on the chosen file.
    int lockWaitMs = DefaultLockWaitMs;

    // Undo and redo, also on Ctrl+Z and on Ctrl+Y or Ctrl+Shift+Z wherever the focus is, except in the
    // title box, whose own undo acts there.
    void undoStep();
    void redoStep();
    QUndoStack *undoStack() const { return m_undo; }
    static inline const QKeySequence UndoKey{Qt::CTRL | Qt::Key_Z};
    static inline const QList<QKeySequence> RedoKeys = {QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    static inline const QKeySequence SaveKey{Qt::CTRL | Qt::Key_S};

    // Start-up: offers, one question each and newest first, the boards that editors no longer running kept
    // in the working folder. The first one taken is restored and kept on by this editor.
    void offerKeptBoards();
    // The unsaved board is written to its kept file at most this long after a change, and at once when
    // the window closes.
    int keepDelayMs = DefaultKeepDelayMs;
    static constexpr int DefaultKeepDelayMs = 500;
    // This editor's kept file, empty while nothing is kept.
    QString keptPath() const { return m_kept.path(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The mouse's strokes on the board, each one step.
    void connectMouse();
    void drawCell(QPoint cell, StrokeAction action);
    int selectedBrush() const;
    // The key field's description for a screen reader: the cursor's cell and what it holds.
    void describeCursorCell();
    // The status line and the route marks follow the board.
    void showRoute();
    // Each sets its part of the state and the control that shows it.
    void setTitle(const QString &title);
    void setPathLine(const QString &path);
    void setCaption(const QString &caption);
    void showTexts(const LevelTexts &texts);
    void showSaveFailure(const FileError &error);
    void showLoadFailure(const FileError &error);
    // The full path the path line shows, or empty while it shows no file.
    QString openFilePath() const;
    // The level file at path read into the editor, as «Загрузить» reads the file chosen in its dialog.
    enum class LoadOutcome { Loaded, NotFound, Failed };
    LoadOutcome loadLevelFile(const QString &path);
    // After the list renumbered the levels: the file the editor has open is followed to its new number, so
    // that Ctrl+S never writes over the level that took the old one.
    void followRenumbering(int from, int to);
    // The board and title written to path under its lock, the path line set and the state marked saved
    // when it worked. warned: the title's lost letters were told already.
    FileError writeLevelTo(const QString &path, bool &warned);
    // Whether the file at path may be written: it holds no record, or the author agrees to drop it.
    bool mayDropRecordOf(const QString &path);

    // StepTarget: what undo and redo change.
    Board &stepBoard() override { return m_state.board; }
    void showStepBoard() override { DrawLevel(); }
    void setStepTitle(const QString &title) override;
    void setStepTexts(const LevelTexts &texts) override;

    // Every change of the board, title or path line runs between these two; the outermost pair makes one
    // step of all that changed, so a mouse stroke is one step however many cells it crosses.
    void beginChange();
    void endChange();
    struct ChangeScope;
    void finishStroke();
    // Before a box or the trial opens: the stroke under way ends, as one step, kept as any step is.
    void endStrokeForBox();
    // A finished edit of the title box becomes a step of its own.
    void commitTitleEdit();
    EditorState currentState() const;
    KeptBoard currentKept() const;
    bool needsKeeping() const;
    void keepSoon();
    void keepNow(bool tellFailure);
    void restoreKept(const KeptBoard &kept);
    // The small picture of a kept board that the restore question shows.
    QImage keptBoardPicture(const KeptBoard &kept) const;
    void markSaved();
    void updateUndoButtons();
    // Every step goes into the history through here, numbered for the keeping (undosteps.h).
    void pushStep(std::unique_ptr<EditorStep> step);
    quint64 currentHistoryState() const;
    // Whether undo or redo can still reach that state, or the editor stands in it.
    bool reaches(quint64 state) const;
    // Whether redo reaches that state from the saved one.
    bool aheadOfSave(quint64 state) const;
    void keepReplacedDrawing();

    UserPrompts &m_prompts;
    QDir m_workingDir;
    // The board and the texts; the controls show them and never tell them back, typing in the title box
    // aside, which changes the title.
    EditorState m_state;
    qint16 LevelCount = 0;
    // The board as the last DrawLevel painted it, on the background it had then (nothing but the
    // background before the first). The window paints it from there, tile by tile where it is repainted,
    // instead of keeping a picture of it.
    Board m_paintedBoard;
    QRgb m_paintedBackground = 0;
    bool m_boardPainted = false;
    TileSet m_tiles;
    QList<QPoint> m_route;
    QImage m_routeMarks;
    bool m_routeShown = false;
    int m_frameLeftTwips = 0;
    int m_frameTopTwips = 0;

    QUndoStack *m_undo = nullptr;
    // The last number given to a state of the history, and the number of the state of a history that
    // holds no step.
    quint64 m_lastState = 0;
    quint64 m_emptyHistoryState = 0;
    int m_changeDepth = 0;
    EditorState m_changeBefore;
    bool m_strokeOpen = false;
    BoardMouse *m_mouse = nullptr;
    QString m_committedTitle;
    bool m_settingTitle = false;
    // The board and texts last loaded or saved, or of the new board; nothing after a restore, which counts
    // as unsaved.
    struct SavedState
    {
        Grid cells;
        LevelTexts texts;
    };
    std::optional<SavedState> m_saved;
    KeptBoardFile m_kept;
    QTimer *m_keepTimer = nullptr;
    bool m_keepFailureTold = false;
    bool m_closed = false;

    // Built, hidden, once the editor has painted and waits for the author (or at the first F5, when that
    // comes sooner), and started afresh at each F5; its own top-level window, not a child, so that its
    // controls never mix with the editor's.
    std::unique_ptr<GameWindow> m_trial;
    QPointer<LevelListDialog> m_levelList;
    void prepareTrial();
    bool m_trialAhead = false; // the build ahead is asked for
};

// The F6 choice, kept in settings between runs: read now, written at each change.
inline constexpr char RouteShownKey[] = "routeShown";
void rememberRouteChoice(EditorWindow &window, QSettings &settings);

} // namespace brumlo
