#pragma once

#include "RegressionSnapshot.h"

#include <optional>

// What a publisher passes along with a snapshot request.
struct RegressionPublishContext {
    // The morph progress to report instead of the panel model's own (the compact pill's stepped
    // contraction publishes each step's progress this way).
    std::optional<double> morphProgressOverride;

    bool operator==(const RegressionPublishContext&) const = default;
};

// One subsystem's share of the state snapshot. Each subsystem that has snapshot fields implements
// one provider and registers it with the bridge in RegressionWiring (src/app), the one place where
// the snapshot learns about the stores. A provider fills only its own fields, reads its objects at
// the moment of publishing and never waits.
class RegressionSnapshotProvider {
public:
    virtual ~RegressionSnapshotProvider() = default;
    virtual void fill(RegressionSnapshot& snapshot, const RegressionPublishContext& context) const = 0;
};
