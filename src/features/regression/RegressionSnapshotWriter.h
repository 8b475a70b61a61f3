#pragma once

#include "RegressionSnapshot.h"

#include <QString>

// Writes a snapshot as compact JSON, atomically (a reader sees the old file or the new one, never
// a mix) and readable by the owner only (0600).
struct RegressionSnapshotWriter {
    // False, with `error`, when the folder or the file cannot be written; the previous file stays.
    static bool write(const RegressionSnapshot& snapshot, const QString& path, QString* error = nullptr);
};
