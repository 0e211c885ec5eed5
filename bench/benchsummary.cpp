// SPDX-License-Identifier: MIT
#include "benchsummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace brumlo::bench {

namespace {

struct Registry
{
    std::vector<Pairing> pairings;
    std::map<std::string, std::vector<double>> frameSamples;
    std::vector<std::pair<std::string, double>> frameAims; // in registration order
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

struct Measured
{
    double seconds = 0;
    bool median = false;
};

std::map<std::string, Measured> &measured()
{
    static std::map<std::string, Measured> times;
    return times;
}

// Nearest-rank percentile of sorted samples.
double percentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    const auto rank = static_cast<size_t>(std::ceil(p / 100.0 * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

std::string humanTime(double seconds)
{
    char text[32];
    if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    else if (seconds >= 1e-6)
        std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
    return text;
}

} // namespace

bool addPairing(const std::string &subject, const std::string &floor, double aim)
{
    registry().pairings.push_back({subject, floor, aim});
    return true;
}

void addFrameSample(const std::string &name, double nanoseconds)
{
    registry().frameSamples[name].push_back(nanoseconds);
}

bool addFrameAim(const std::string &name, double aimShare)
{
    registry().frameAims.emplace_back(name, aimShare);
    return true;
}

void SummaryReporter::ReportRuns(const std::vector<Run> &reports)
{
    ConsoleReporter::ReportRuns(reports);
    for (const Run &run : reports) {
        if (run.error_occurred)
            continue;
        const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !isMedian)
            continue;
        Measured &slot = measured()[run.run_name.str()];
        if (slot.median && !isMedian)
            continue;
        slot.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        slot.median = isMedian;
    }
}

void SummaryReporter::printSummary() const
{
    const auto &times = measured();
    std::printf("\n## Subjects against their floors (time per operation%s)\n\n",
                std::any_of(times.begin(), times.end(), [](const auto &t) { return t.second.median; })
                    ? ", median of the repetitions" : "");
    std::printf("| subject | time | floor | time | ratio | aim | met |\n");
    std::printf("|---|---:|---|---:|---:|---:|---|\n");
    for (const Pairing &pairing : registry().pairings) {
        const auto subject = times.find(pairing.subject);
        const auto floor = times.find(pairing.floor);
        if (subject == times.end() || floor == times.end())
            continue; // filtered out of this run
        const double ratio = subject->second.seconds / floor->second.seconds;
        char aim[16] = "-";
        const char *met = "-";
        if (pairing.aim > 0) {
            std::snprintf(aim, sizeof aim, "%.2gx", pairing.aim);
            met = ratio <= pairing.aim ? "yes" : "NO";
        }
        std::printf("| %s | %s | %s | %s | %.2fx | %s | %s |\n", pairing.subject.c_str(),
                    humanTime(subject->second.seconds).c_str(), pairing.floor.c_str(),
                    humanTime(floor->second.seconds).c_str(), ratio, aim, met);
    }

    bool header = false;
    for (const auto &[name, aimShare] : registry().frameAims) {
        const auto found = registry().frameSamples.find(name);
        if (found == registry().frameSamples.end() || found->second.empty())
            continue;
        if (!header) {
            std::printf("\n## Handlers against one 60 Hz frame (16.7 ms), every iteration timed\n\n");
            std::printf("| handler | samples | median | p99 | max | median share | p99 share | aim at p99 | met |\n");
            std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---|\n");
            header = true;
        }
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        const double median = percentile(sorted, 50);
        const double p99 = percentile(sorted, 99);
        std::printf("| %s | %zu | %s | %s | %s | %.2f %% | %.2f %% | %.0f %% | %s |\n", name.c_str(),
                    sorted.size(), humanTime(median * 1e-9).c_str(), humanTime(p99 * 1e-9).c_str(),
                    humanTime(sorted.back() * 1e-9).c_str(), 100 * median / FrameNanoseconds,
                    100 * p99 / FrameNanoseconds, 100 * aimShare,
                    p99 <= aimShare * FrameNanoseconds ? "yes" : "NO");
    }
    std::fflush(stdout);
}

} // namespace brumlo::bench
