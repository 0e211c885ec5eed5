// SPDX-License-Identifier: MIT
// undosteps.h: the editor's undo steps. Each holds only what it changed: the grid values before and after,
// and the texts (title, path line, caption) when they changed.
#pragma once

#include "board.h"

#include <QString>
#include <QUndoCommand>
#include <QVarLengthArray>

#include <memory>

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

// Steps are made after the change they record has been done: the first redo, which QUndoStack::push
// runs, finds it done and does nothing.
class BoardStep : public QUndoCommand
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
class TitleStep : public QUndoCommand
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
std::unique_ptr<QUndoCommand> makeStep(StepTarget &target, const EditorState &before, const EditorState &after);

} // namespace brumlo
