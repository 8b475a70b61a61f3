#pragma once

#include "RegressionSnapshotProvider.h"

#include <QPointer>

class QuickTaskStore;

// The task store's share of the snapshot: the composer (open, focus and draft title while open,
// confirmation title), the detail flag, the number of tasks, the selected task's title, the
// search text and focus, and whether the island is being dismissed. The composer's two key
// probes belong to the panel's task fixtures and are left to them.
class RegressionTaskSnapshotProvider final : public RegressionSnapshotProvider {
public:
    explicit RegressionTaskSnapshotProvider(QuickTaskStore& store);

    void fill(RegressionSnapshot& snapshot, const RegressionPublishContext& context) const override;

private:
    QPointer<QuickTaskStore> m_store;
};
