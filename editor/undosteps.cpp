// SPDX-License-Identifier: MIT
#include "undosteps.h"

#include <QUndoStack>

namespace brumlo {

namespace {

// The cases must agree with the order of the arrays in BoardStep's constructor, whose index is
// stored as the change's grid: 0 cells, 1 wave, 2 trail.
Grid &gridOf(Board &board, quint8 grid)
{
    switch (grid) {
    case GridChange::Wave: return board.Wave;
    case GridChange::Trail: return board.Trail;
    default: return board.Cells;
    }
}

} // namespace

// A stack of n steps has n + 1 states: index 0 is the board before the first step, index i the
// board after step i. The stack must hold at least one step, and nothing but EditorStep objects,
// since the cast is unchecked.
quint64 stateAt(const QUndoStack &stack, int index)
{
    if (index == 0)
        return static_cast<const EditorStep *>(stack.command(0))->stateBefore;
    return static_cast<const EditorStep *>(stack.command(index - 1))->stateAfter;
}

std::optional<int> indexOfState(const QUndoStack &stack, quint64 state)
{
    if (state == 0 || stack.count() == 0)
        return std::nullopt;
    // The numbers grow along the stack: a search by halves.
    int low = 0;
    // The count itself is a valid index, the state after the last step.
    int high = stack.count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (stateAt(stack, middle) < state)
            low = middle + 1;
        else
            high = middle;
    }
    // The search stops at the first state not below the one sought, which may be another. With
    // states 4, 7 and 9, seeking 7 stops at index 1 and finds it; seeking 8 stops at index 2, sees
    // 9 and gives nothing.
    if (low <= stack.count() && stateAt(stack, low) == state)
        return low;
    return std::nullopt;
}

BoardStep::BoardStep(StepTarget &target, const Board &before, const Board &after)
    : m_target(target)
{
    const Grid *from[] = {&before.Cells, &before.Wave, &before.Trail};
    const Grid *to[] = {&after.Cells, &after.Wave, &after.Trail};
    for (quint8 grid = 0; grid < 3; ++grid) {
        if (*from[grid] == *to[grid])
            continue;
        for (int x = 0; x < BoardSize; ++x) {
            for (int y = 0; y < BoardSize; ++y) {
                const qint16 old = from[grid]->at(x, y);
                const qint16 now = to[grid]->at(x, y);
                // Only cells that differ are kept, with both values, so one list serves undo and
                // redo.
                if (old != now)
                    m_changes.append(GridChange{grid, quint8(x), quint8(y), old, now});
            }
        }
    }
}

// Other cells are left as they are, so the result is right only when the board stands at the
// step's other end, as the stack's order ensures.
void BoardStep::apply(bool after)
{
    Board &board = m_target.stepBoard();
    for (const GridChange &change : std::as_const(m_changes))
        gridOf(board, change.grid).set(change.x, change.y, after ? change.after : change.before);
}

void BoardStep::undo()
{
    apply(false);
    m_target.showStepBoard();
}

void BoardStep::redo()
{
    // QUndoStack::push() calls redo() at once. While m_done is set, that call only clears it, and
    // later ones write the board.
    if (std::exchange(m_done, false))
        return;
    apply(true);
    m_target.showStepBoard();
}

TitleStep::TitleStep(StepTarget &target, QString before, QString after)
    : m_target(target)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

void TitleStep::undo()
{
    m_target.setStepTitle(m_before);
}

void TitleStep::redo()
{
    if (std::exchange(m_done, false))
        return;
    m_target.setStepTitle(m_after);
}

LoadStep::LoadStep(StepTarget &target, const EditorState &before, const EditorState &after)
    : BoardStep(target, before.board, after.board)
    , m_before(before.texts)
    , m_after(after.texts)
{
}

void LoadStep::undo()
{
    // BoardStep::undo() is not used here because it would show the board before the texts were
    // back.
    apply(false);
    m_target.setStepTexts(m_before);
    m_target.showStepBoard();
}

void LoadStep::redo()
{
    if (std::exchange(m_done, false))
        return;
    apply(true);
    m_target.setStepTexts(m_after);
    m_target.showStepBoard();
}

// A change of title alone makes a TitleStep, any other change of texts a LoadStep, even when no
// cell differs. With equal texts the result is a BoardStep, or null when the grids match too, so
// the caller must check before pushing.
std::unique_ptr<EditorStep> makeStep(StepTarget &target, const EditorState &before, const EditorState &after)
{
    const LevelTexts &was = before.texts;
    const LevelTexts &now = after.texts;
    if (was != now) {
        const bool boardSame = before.board.Cells == after.board.Cells && before.board.Wave == after.board.Wave
                               && before.board.Trail == after.board.Trail;
        if (boardSame && was.path == now.path && was.caption == now.caption && was.file == now.file)
            return std::make_unique<TitleStep>(target, was.title, now.title);
        return std::make_unique<LoadStep>(target, before, after);
    }
    auto step = std::make_unique<BoardStep>(target, before.board, after.board);
    if (step->isEmpty())
        return nullptr;
    return step;
}

} // namespace brumlo
