// SPDX-License-Identifier: MIT
// undosteps.h: the editor's undo steps. Each holds only what it changed: the grid values before and after,
// and the texts (title, path line, caption) when they changed.
#pragma once

#include "board.h"

#include <QString>
#include <QUndoCommand>
#include <QVarLengthArray>

#include <memory>
#include <optional>

class QUndoStack;

namespace brumlo {

// The texts of the window that a load replaces: the title box, the path line and the caption; and the
// file the board on screen came from, which Ctrl+S writes over: none for a new board, whatever the path
// line still shows.
struct LevelTexts
{
    QString title;
    QString path;
    QString caption;
    QString file;

    bool operator==(const LevelTexts &) const = default;
};

// Everything a step may change.
struct EditorState
{
    Board board;
    LevelTexts texts;
};

// What the steps act on: the editor's board and texts, and how it shows them.
class StepTarget
{
public:
    virtual ~StepTarget() = default;
    virtual Board &stepBoard() = 0;
    // After the grids changed: repaint.
    virtual void showStepBoard() = 0;
    virtual void setStepTitle(const QString &title) = 0;
    virtual void setStepTexts(const LevelTexts &texts) = 0;
};

// One changed value of one of the three grids.
struct GridChange
{
    enum : quint8 { Cells, Wave, Trail };
    quint8 grid;
    quint8 x;
    quint8 y;
    qint16 before;
    qint16 after;
};

// Each state the history holds has a number of its own, so that a board kept on disk can be told apart
// as one undo or redo still reaches or one they no longer do. A step carries the numbers of the state
// before it and of the state after it; the editor gives each new step a number above all earlier ones,
// so along a stack the numbers grow from the bottom up. 0 is the state of no history.
class EditorStep : public QUndoCommand
{
public:
    quint64 stateBefore = 0;
    quint64 stateAfter = 0;
};

// The number of the state at index (0 to count()) of a stack of EditorSteps that is not empty.
quint64 stateAt(const QUndoStack &stack, int index);
// Where the state of that number stands in the stack, or nothing when the stack no longer holds it.
std::optional<int> indexOfState(const QUndoStack &stack, quint64 state);

// Steps are made after the change they record has been done: the first redo, which QUndoStack::push
// runs, finds it done and does nothing.
class BoardStep : public EditorStep
{
public:
    BoardStep(StepTarget &target, const Board &before, const Board &after);

    bool isEmpty() const { return m_changes.isEmpty(); }
    qsizetype changeCount() const { return m_changes.size(); }

    void undo() override;
    void redo() override;

protected:
    void apply(bool after);
    StepTarget &m_target;
    bool m_done = true;

private:
    // A painted cell changes Cells and at most one Wave value: two fit without a heap block.
    QVarLengthArray<GridChange, 2> m_changes;
};

// A finished edit of the title box.
class TitleStep : public EditorStep
{
public:
    TitleStep(StepTarget &target, QString before, QString after);

    void undo() override;
    void redo() override;

private:
    StepTarget &m_target;
    QString m_before;
    QString m_after;
    bool m_done = true;
};

// A load that took a board: the grids and the three texts it replaced.
class LoadStep : public BoardStep
{
public:
    LoadStep(StepTarget &target, const EditorState &before, const EditorState &after);

    void undo() override;
    void redo() override;

private:
    LevelTexts m_before;
    LevelTexts m_after;
};

// The step from one state to the next, or nothing when nothing changed.
std::unique_ptr<EditorStep> makeStep(StepTarget &target, const EditorState &before, const EditorState &after);

} // namespace brumlo
