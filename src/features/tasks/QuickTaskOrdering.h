#pragma once

#include "QuickTask.h"

#include <QList>
#include <vector>

// The orders the Tasks lists show, in one place. Every sort is stable (tasks that rank equal
// keep their order) and works on precomputed keys, so sorting ten thousand tasks stays cheap.
struct QuickTaskOrdering {
    // Open before completed, dated before undated, earlier effective due time first, then the
    // newer task first.
    static QList<QuickTask> displayOrder(const QList<QuickTask>& tasks);
    // The positions in `tasks` of the display order: displayOrder without copying a task.
    static std::vector<qsizetype> displayOrderIndexes(const QList<QuickTask>& tasks);
    // Completed first by completion time, latest first (tasks without one last), then the newer
    // task first.
    static QList<QuickTask> byCompletion(const QList<QuickTask>& tasks);
    // By archive time, latest first (tasks without one last), then by completion time (the
    // creation time when there is none), latest first.
    static QList<QuickTask> byArchive(const QList<QuickTask>& tasks);
};
