#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <functional>
#include <type_traits>

// Continues a future on the GUI thread for an owner object: `onValue` gets the result (nothing
// for a QFuture<void>), or `onCanceled` runs when the future was cancelled or gave no result.
// Runs at once when the future is already finished; otherwise through a watcher owned by
// `owner`, so an answer that arrives after the owner is gone goes nowhere. (Qt 6.4's
// then(context, ...) asserts when its context dies before the future finishes.)
struct FutureWatch {
    template<typename T, typename OnValue>
    static void whenFinished(QObject* owner, QFuture<T> future, OnValue onValue, std::function<void()> onCanceled = {})
    {
        if (future.isFinished()) {
            deliver(future, onValue, onCanceled);
            return;
        }
        auto* watcher = new QFutureWatcher<T>(owner);
        QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                         [watcher, onValue = std::move(onValue), onCanceled = std::move(onCanceled)]() mutable {
                             watcher->deleteLater();
                             deliver(watcher->future(), onValue, onCanceled);
                         });
        watcher->setFuture(future);
    }

private:
    template<typename T, typename OnValue>
    static void deliver(const QFuture<T>& done, OnValue& onValue, const std::function<void()>& onCanceled)
    {
        if constexpr (std::is_void_v<T>) {
            if (done.isCanceled()) {
                if (onCanceled)
                    onCanceled();
            } else {
                onValue();
            }
        } else {
            if (done.isCanceled() || done.resultCount() == 0) {
                if (onCanceled)
                    onCanceled();
            } else {
                onValue(done.result());
            }
        }
    }
};
