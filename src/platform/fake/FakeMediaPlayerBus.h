/*
 * Replies are stored per bus name and interface, and reads look them up under a mutex that also
 * guards the running names and the log. Signals take a separate path: subscribe() stores a handler
 * under a token, and emitSignal() runs the handlers that match. Player names stay hidden until
 * tracking starts.
 */
#pragma once

#include "platform/MediaPlayerBus.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <map>

// Scripted media players: names that run, the answers each gives, and a record of every read,
// call and subscription. Thread-safe, like the real bus.
class FakeMediaPlayerBus final : public MediaPlayerBus {
public:
    void setRunning(const QStringList& names)
    {
        QMutexLocker lock(&m_mutex);
        m_running = names;
        // Sorted, so playerNames() does not depend on the order the test listed them in.
        m_running.sort();
    }
    // The answer to a read of `interface` on `busName`.
    void setReply(const QString& busName, const QString& interface, MediaPlayerReply reply)
    {
        QMutexLocker lock(&m_mutex);
        // One string serves as the key; readProperties() must build it the same way to find the
        // reply.
        m_replies.insert(busName + QLatin1Char('|') + interface, std::move(reply));
    }
    void setPlayer(const QString& busName, const QVariantMap& properties)
    {
        // Replaces any earlier reply for this player's interface, so properties left out of the
        // new map are gone.
        setReply(busName, QStringLiteral("org.mpris.MediaPlayer2.Player"), {MediaPlayerReply::Outcome::Answered, properties, {}});
    }
    // "read <name>" and "call <name> <method>", in order.
    QStringList log() const
    {
        QMutexLocker lock(&m_mutex);
        return m_log;
    }
    void clearLog()
    {
        QMutexLocker lock(&m_mutex);
        m_log.clear();
    }
    bool isTracking() const { return m_tracking; }
    int subscriptionCount() const { return int(m_handlers.size()); }
    // Delivers a signal to its subscribers (call on the GUI thread).
    void emitSignal(Signal signal)
    {
        // Walks a copy, since a handler may subscribe or unsubscribe while it runs and change the
        // map. A handler removed midway still gets this signal.
        auto handlers = m_handlers;
        for (const auto& [token, entry] : handlers) {
            if (entry.first == signal)
                entry.second();
        }
    }

    QStringList playerNames() const override
    {
        QMutexLocker lock(&m_mutex);
        // Stopping tracking hides the names without forgetting them; starting again brings them
        // back.
        return m_tracking ? m_running : QStringList();
    }
    void startTrackingPlayers() override { m_tracking = true; }
    void stopTrackingPlayers() override { m_tracking = false; }
    void ensurePlayerNamesRead(int) override { }
    MediaPlayerReply readProperties(const QString& busName, const QString& interface, int) override
    {
        QMutexLocker lock(&m_mutex);
        // Only the last part of the interface is logged: reading "org.mpris.MediaPlayer2.Player"
        // on "a" gives "read a Player".
        m_log.append(QStringLiteral("read %1 %2").arg(busName, interface.section(QLatin1Char('.'), -1)));
        return m_replies.value(busName + QLatin1Char('|') + interface, MediaPlayerReply{MediaPlayerReply::Outcome::Failed, {}, QStringLiteral("no script")});
    }
    MediaPlayerReply call(const QString& busName, const QString&, const QString& method, int) override
    {
        QMutexLocker lock(&m_mutex);
        m_log.append(QStringLiteral("call %1 %2").arg(busName, method));
        // Every method call is answered with empty properties; setReply() affects reads only.
        return {MediaPlayerReply::Outcome::Answered, {}, {}};
    }
    int subscribe(Signal signal, std::function<void()> handler) override
    {
        // Tokens count up from 1 and are not reused, so an old token cannot remove a newer
        // subscription.
        const int token = m_nextToken++;
        m_handlers.emplace(token, std::make_pair(signal, std::move(handler)));
        return token;
    }
    void unsubscribe(int token) override { m_handlers.erase(token); }

private:
    mutable QMutex m_mutex;
    QStringList m_running;
    QHash<QString, MediaPlayerReply> m_replies;
    QStringList m_log;
    // Atomic because isTracking() and the start and stop calls use it without the mutex.
    std::atomic<bool> m_tracking = false;
    std::map<int, std::pair<Signal, std::function<void()>>> m_handlers;
    int m_nextToken = 1;
};
