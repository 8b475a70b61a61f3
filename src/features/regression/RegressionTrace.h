#pragma once

#include "utilities/MonotonicTrace.h"

#include <cstdlib>

// Marks along one regression command, written to stderr as "regression-trace <monotonic ms>
// <step>" when KALVOR_REGRESSION_TRACE is set, so a harness can put its own send and answer times
// beside these and take a command's wall time apart (bus, hand-over to the GUI thread, the
// handler, the snapshot, the answer). Costs one branch per mark otherwise; safe from any thread.
class RegressionTrace {
public:
    static bool enabled()
    {
        static const bool on = std::getenv("KALVOR_REGRESSION_TRACE") != nullptr;
        return on;
    }
    static double nowMs() { return MonotonicTrace::nowMs(); }
    static void mark(const char* step)
    {
        if (enabled())
            MonotonicTrace::write("regression-trace", step);
    }
};
