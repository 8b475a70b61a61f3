#pragma once

#include "RegressionSnapshotProvider.h"

#include <QPointer>

class ClipboardStore;

// The clipboard store's share of the snapshot: the selected clip's place in the listed clips
// (absent when no listed clip is selected), how many clips are listed, the selection revision,
// the search text, the sizes of the card and payload caches and of the catalog, and the previewed
// clip's id in upper case (absent without a preview).
class RegressionClipboardSnapshotProvider final : public RegressionSnapshotProvider {
public:
    explicit RegressionClipboardSnapshotProvider(ClipboardStore& store);

    void fill(RegressionSnapshot& snapshot, const RegressionPublishContext& context) const override;

private:
    QPointer<ClipboardStore> m_store;
};
