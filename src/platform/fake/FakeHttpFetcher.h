/*
 * Looks up answers by exact URL under a mutex, so requests may come from worker threads while the
 * test sets answers or reads counts.
 */
#pragma once

#include "platform/HttpFetcher.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

// Scripted HTTP answers by URL; counts the requests.
class FakeHttpFetcher final : public HttpFetcher {
public:
    void setAnswer(const QUrl& url, Result result)
    {
        QMutexLocker lock(&m_mutex);
        m_answers.insert(url, std::move(result));
    }
    int requestCount(const QUrl& url) const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests.value(url);
    }
    Result get(const QUrl& url, qint64, int) override
    {
        QMutexLocker lock(&m_mutex);
        // Counted before the lookup, so URLs without an answer count too; they get status 0 and
        // "no route".
        m_requests[url] += 1;
        return m_answers.value(url, Result{0, {}, QStringLiteral("no route")});
    }

private:
    mutable QMutex m_mutex;
    QHash<QUrl, Result> m_answers;
    QHash<QUrl, int> m_requests;
};
