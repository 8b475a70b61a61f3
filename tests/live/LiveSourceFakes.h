/*
 * Stands in for the calendar and media sources in tests. The interface calls append their names,
 * and for refresh the argument, to a public list, so a test can check what was asked and in which
 * order.
 */
#pragma once

#include "features/live/LiveContentSources.h"

#include <QPromise>
#include <QStringList>
#include <memory>
#include <vector>

// Calendar and media sources that record what the Live tab asks of them. A refresh finishes at
// once unless `holdRefreshes` is set; held refreshes finish through finishRefreshes().
class RecordingCalendarSource final : public LiveCalendarSource {
public:
    QStringList calls;
    bool holdRefreshes = false;

    void start() override { calls << QStringLiteral("start"); }
    void stop() override { calls << QStringLiteral("stop"); }
    QFuture<void> refresh(bool requestAccessIfNeeded) override
    {
        calls << (requestAccessIfNeeded ? QStringLiteral("refresh(true)") : QStringLiteral("refresh(false)"));
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QFuture<void> future = promise->future();
        if (holdRefreshes)
            m_held.push_back(promise);
        else
            promise->finish();
        return future;
    }
    void finishRefreshes()
    {
        for (auto& promise : m_held)
            promise->finish();
        m_held.clear();
    }
    int count(const QString& call) const { return int(calls.count(call)); }

private:
    // A QPromise destroyed before it finishes cancels its future. Keeping the held ones here
    // leaves those futures pending until finishRefreshes(), which then drops the promises so that
    // none is finished twice.
    std::vector<std::shared_ptr<QPromise<void>>> m_held;
};

class RecordingMediaSource final : public LiveMediaSource {
public:
    QStringList calls;
    void startIfNeeded() override { calls << QStringLiteral("startIfNeeded"); }
    void stop() override { calls << QStringLiteral("stop"); }
};
