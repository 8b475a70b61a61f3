#pragma once

#include "QuickTask.h"

#include <QFuture>
#include <QList>

// Where the task store keeps its list. Neither operation reports failure. Operations are carried
// out one at a time in the order they are asked for, so the last save asked for is what stays.
class QuickTaskPersistence {
public:
    virtual ~QuickTaskPersistence() = default;
    // The stored list, or `defaultValue` when nothing can be read.
    virtual QFuture<QList<QuickTask>> load(QList<QuickTask> defaultValue) = 0;
    // Replaces the stored list with `tasks`.
    virtual QFuture<void> save(QList<QuickTask> tasks) = 0;
};
