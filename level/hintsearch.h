// SPDX-License-Identifier: MIT
// hintsearch.h: the hint command's wave-propagation (Lee) search over the board, without a window; the level
// checker measures its shortest walks with it as well.
#pragma once

#include "board.h"

#include <QList>
#include <QPoint>

namespace brumlo {

struct HintResult
{
    bool found = false;      // a finish was met within the 301 sweeps
    qint16 HitValue = 0;     // the front number of the sweep that met the finish
    QList<QPoint> trail;     // cells given TrailMark, in the order the walk marked them
    qint16 failureCode = 0;  // Cells(17, 17) when not found: the text of the failure box
};

// Spreads numbered fronts through Wave from the start mark (8888) until a front touches a
// finish cell, then walks back from the finish mark (9999) marking the route in Trail.
// Expects Wave to hold only the two marks and Trail zeros (clearHintGrids); a second run
// without clearing marks the same route again. Wave and Trail keep what the run wrote.
//
// The caller shows failureCode in a message box when nothing was found and repaints the
// board in either case; this function does neither.
//
// A neighbour outside the 19 x 19 grid (only met when a level's outer ring holds open floor,
// or a mark was put on the ring by hand) is never looked at, so no board makes it throw.
HintResult runHintSearch(Board &board);

} // namespace brumlo
