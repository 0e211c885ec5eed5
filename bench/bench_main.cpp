// SPDX-License-Identifier: MIT
// Runs every benchmark, then prints each subject beside its floor with the ratio.
#include "benchsummary.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char **argv)
{
    // The handler benchmarks build real windows; nothing needs to reach a screen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    brumlo::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
