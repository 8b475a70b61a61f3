#pragma once

#include "RegressionSnapshot.h"

#include <QString>

// Writes a snapshot as compact JSON, atomically (a reader sees the old file or the new one, never
// a mix) and readable by the owner only (0600). A writer makes a folder private once (and again
// when it has gone), not at every write; the snapshot itself is always created 0600.
class RegressionSnapshotWriter {
public:
    // False, with `error`, when the folder or the file cannot be written; the previous file stays.
    bool write(const RegressionSnapshot& snapshot, const QString& path, QString* error = nullptr);

private:
    bool ensureFolder(const QString& folder, QString* error);

    QString m_readyFolder;
};
