// SPDX-License-Identifier: MIT
// benchsummary.h: pairs each measured subject with its floor and prints the ratios after the run.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace brumlo::bench {

// A subject measured beside a floor doing the least the same work can cost. aim 0: no aim, only shown.
struct Pairing
{
    std::string subject;
    std::string floor;
    double aim = 0;
};

// Registers a pairing from a static initialiser; both names are benchmark names as registered.
bool addPairing(const std::string &subject, const std::string &floor, double aim = 0);

// One 60 Hz frame, the budget a key handler shares with painting.
constexpr double FrameNanoseconds = 1e9 / 60.0;

// Handler benchmarks time every iteration themselves; the summary gives median and 99th percentile
// as a share of one frame. aimShare is the largest share of a frame allowed at the 99th percentile.
void addFrameSample(const std::string &name, double nanoseconds);
bool addFrameAim(const std::string &name, double aimShare);

// Keeps the console output of the library and remembers each benchmark's time per iteration
// (the median when repetitions were asked for).
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &reports) override;
    void printSummary() const;
};

} // namespace brumlo::bench
