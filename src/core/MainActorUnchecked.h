#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <functional>

// Two ways to run GUI-thread code from a callback.
struct MainActorUnchecked {
    // Runs `work` now, on the calling thread, which must already be the GUI thread (callbacks
    // that Qt delivers there). It neither checks nor hops.
    static void run(const std::function<void()>& work) { work(); }

    // Queues `work` to run on the GUI thread after the current event, from any thread, and
    // returns at once. Nothing waits for it.
    static void enqueue(std::function<void()> work)
    {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
    }
};
