// SPDX-License-Identifier: MIT
// startupphases.h: where the start-up's time and memory go, for scripts/bench-startup. With
// BRUMLO_STARTUP_PHASES naming a file, each phase appends one line to it: the phase's name, the wall-clock
// time in microseconds and the resident memory (VmRSS) in KiB. Without it a phase costs one look at a
// static flag.
#pragma once

class QWidget;

namespace brumlo {

void markStartupPhase(const char *phase);

// Marks "painted" when the widget is first painted, and nothing after that.
void markFirstPaint(QWidget &widget);

} // namespace brumlo
