#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// One answer of a media player on the session bus.
struct MediaPlayerReply {
    enum class Outcome { Answered,
                         AccessDenied,
                         Failed };
    Outcome outcome = Outcome::Failed;
    // The answered properties as plain Qt values (texts, numbers, QVariantMap, QVariantList);
    // empty for a method without result.
    QVariantMap properties;
    // The bus error's name (or "timeout", "wrong shape") for the log; never the player's data.
    QString error;
};

// The media players (MPRIS 2) on the desktop's session bus: which players run, their properties,
// their methods and their change signals.
class MediaPlayerBus {
public:
    enum class Signal { PlayerPropertiesChanged,
                        Seeked,
                        PlayerNameOwnerChanged };

    virtual ~MediaPlayerBus() = default;

    // Bus names of the players that have an owner now (org.mpris.MediaPlayer2.*), sorted. Answers
    // from a set the tracking keeps: never blocks, safe from any thread; empty while not tracking.
    virtual QStringList playerNames() const = 0;
    // Follows the owners of players' names (GUI thread) until stopTrackingPlayers(); while not
    // tracking nothing stays subscribed on the bus.
    virtual void startTrackingPlayers() = 0;
    virtual void stopTrackingPlayers() = 0;
    // Reads the tracked set from the bus once after tracking starts, if it has not been read yet.
    // Blocking, at most `timeoutMs`: call it on a worker thread only.
    virtual void ensurePlayerNamesRead(int timeoutMs) = 0;

    // Properties.GetAll of `interface` on the player's object. Blocking, at most `timeoutMs`:
    // worker threads only.
    virtual MediaPlayerReply readProperties(const QString& busName, const QString& interface, int timeoutMs) = 0;
    // Calls a method without arguments on the player's object. Blocking, at most `timeoutMs`:
    // worker threads only.
    virtual MediaPlayerReply call(const QString& busName, const QString& interface, const QString& method, int timeoutMs) = 0;

    // Calls `handler` on the GUI thread for each such signal of any player until unsubscribed.
    // Answers a token (> 0).
    virtual int subscribe(Signal signal, std::function<void()> handler) = 0;
    virtual void unsubscribe(int token) = 0;
};
