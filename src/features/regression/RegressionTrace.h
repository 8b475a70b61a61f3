#pragma once

#include "utilities/MonotonicTrace.h"

// Marks along one regression command, written to stderr as "regression-trace <monotonic ms>
// <step>" when KALVOR_REGRESSION_TRACE is set, so a harness can put its own send and answer times
// beside these and take a command's wall time apart (bus, hand-over to the GUI thread, the
// handler, the snapshot, the answer).
struct RegressionTraceNames {
    static constexpr const char* variable = "KALVOR_REGRESSION_TRACE";
    static constexpr const char* prefix = "regression-trace";
};
using RegressionTrace = SwitchedTrace<RegressionTraceNames>;
