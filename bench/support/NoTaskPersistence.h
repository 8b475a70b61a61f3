#pragma once

// A task store's persistence that keeps nothing, for benchmarks that measure views and not the
// disk.
#include "features/tasks/QuickTaskPersistence.h"

#include <QFuture>
#include <QPromise>

namespace bench {

class NoTaskPersistence final : public QuickTaskPersistence {
public:
    QFuture<QList<QuickTask>> load(QList<QuickTask> defaultValue) override
    {
        QPromise<QList<QuickTask>> promise;
        promise.start();
        promise.addResult(defaultValue);
        promise.finish();
        return promise.future();
    }
    QFuture<void> save(QList<QuickTask>) override
    {
        QPromise<void> promise;
        promise.start();
        promise.finish();
        return promise.future();
    }
};

} // namespace bench
