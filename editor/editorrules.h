// SPDX-License-Identifier: MIT
// editorrules.h: the editor's rules that need no window: brushes, typed frame coordinates, file names
// proposed by the file commands and the texts of their failure boxes.
#pragma once

#include "board.h"
#include "fileerror.h"

#include <QString>

#include <array>
#include <optional>

namespace brumlo {

// One brush of the column: the code it paints and the mark it also leaves in Wave, if any.
struct Brush
{
    qint16 code;
    std::optional<qint16> waveMark;
};

// In the order of Option1(0)..Option1(4) and of the keys 1..5.
inline constexpr std::array<Brush, 5> Brushes = {{
    {CellWall, std::nullopt},
    {CellWhiteWall, std::nullopt},
    {CellConcrete, std::nullopt},
    {CellFinish, WaveFinishMark},
    {CellStart, WaveStartMark},
}};

// The codes the key field acts on (arrows, Space, C, the main-row digits 1 to 5); every other key
// passes on to the window, Enter among them.
bool isEditorKey(int keyCode);

// Paints one cell; other starts and finishes stay, so a board may hold several.
void paintCell(Board &board, int x, int y, const Brush &brush);

// The frame edge in twips for a coordinate typed into txtX or txtY: v * 240 + 240 for a whole number
// from -136 to 135 (outside that the edge would not fit a signed 16-bit value); nothing for any other
// text, the empty box included, so the frame stays where it is.
std::optional<int> typedFrameEdgeTwips(const QString &text);

// Saving proposes the next free level, loading the highest one found (Level0 when none was).
QString proposedSaveName(int levelCount);
QString proposedLoadName(int levelCount);

// The file dialogs list the files whose names begin with "Level". The window translates these texts
// where it shows them.
inline constexpr char LevelFileFilter[] = QT_TRANSLATE_NOOP("brumlo::EditorWindow", "Уровни ZYRT (Level*)");

inline constexpr char SaveFailureTitle[] = QT_TRANSLATE_NOOP("brumlo::EditorWindow", "Чорт падери");
QString saveFailureText(const FileError &error);
QString loadFailureText(const FileError &error);

} // namespace brumlo
