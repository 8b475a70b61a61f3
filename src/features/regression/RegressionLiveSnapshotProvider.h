#pragma once

#include "RegressionSnapshotProvider.h"

#include <QPointer>
#include <functional>

class LiveActivityStore;
class SettingsStore;

// The Live tab's share of the snapshot: the visible sections, the heights the layout budget
// gives them, the media card's fit and footer, the output device's name and the ambient
// context of the cover (active, presentation). The Live tab's
// content height comes from the island's geometry, which the caller supplies.
class RegressionLiveSnapshotProvider final : public RegressionSnapshotProvider {
public:
    RegressionLiveSnapshotProvider(const SettingsStore& settings, LiveActivityStore& store, std::function<double()> contentHeight);

    void fill(RegressionSnapshot& snapshot, const RegressionPublishContext& context) const override;

private:
    const SettingsStore& m_settings;
    QPointer<LiveActivityStore> m_store;
    std::function<double()> m_contentHeight;
};
