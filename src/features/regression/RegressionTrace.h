#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>

// Marks along one regression command, written to stderr as "regression-trace <monotonic ms>
// <step>" when KALVOR_REGRESSION_TRACE is set. The clock is the system's monotonic one, which
// every process of the machine shares, so a harness can put its own send and answer times beside
// these and take a command's wall time apart (bus, hand-over to the GUI thread, the handler, the
// snapshot, the answer). Costs one branch per mark otherwise; safe from any thread.
class RegressionTrace {
public:
    static bool enabled()
    {
        static const bool on = std::getenv("KALVOR_REGRESSION_TRACE") != nullptr;
        return on;
    }
    static double nowMs()
    {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    }
    static void mark(const char* step)
    {
        if (enabled())
            std::fprintf(stderr, "regression-trace %.3f %s\n", nowMs(), step);
    }
};
