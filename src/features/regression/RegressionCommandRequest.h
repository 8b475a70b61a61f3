#pragma once

#include "RegressionCommand.h"
#include "RegressionCommandParameters.h"

// One parsed command as it waits in the channel's queue.
struct RegressionCommandRequest {
    RegressionCommand command = RegressionCommand::ToggleExpanded;
    RegressionCommandParameters parameters;

    bool operator==(const RegressionCommandRequest&) const = default;
};
