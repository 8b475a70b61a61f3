#pragma once

#include "NowPlayingRefreshResult.h"

#include "core/SerialExecutor.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <list>
#include <memory>

class Clock;
class DesktopApplications;
class HttpFetcher;
class MediaPlayerBus;
struct MprisPlayerReading;

// Reads what the desktop's media players play (MPRIS 2 on the session bus) and sends them
// playback commands. An actor: every read runs in order on its own worker thread, and callers
// get futures to continue on the GUI thread. Providers are read in order (Music, then Spotify);
// a provider whose reads keep failing is left alone for a growing time.
class NowPlayingService final {
public:
    enum class PlaybackCommand { Previous,
                                 PlayPause,
                                 Next };

    struct Dependencies {
        MediaPlayerBus& bus;
        HttpFetcher& http;
        DesktopApplications& applications;
        const Clock& clock;
        // Pixels per point of the primary screen; the PNGs are made at this density.
        double devicePixelRatio = 1;
    };

    // Bounds of every outside answer.
    static constexpr int readTimeoutMs = 500;
    static constexpr int downloadTimeoutMs = 10000;
    static constexpr int artworkURLCacheEntries = 64;
    static constexpr int maxPlayersRead = 8;
    static constexpr int artworkPoints = 128;
    static constexpr int providerIconPoints = 36;

    explicit NowPlayingService(Dependencies dependencies);
    ~NowPlayingService();
    NowPlayingService(const NowPlayingService&) = delete;
    NowPlayingService& operator=(const NowPlayingService&) = delete;

    // The light read (no artwork, no provider icon) and the full one.
    QFuture<NowPlayingRefreshResult> refreshSnapshot();
    QFuture<NowPlayingRefreshResult> refresh();
    // Sends one command to a running provider; nothing to one that does not run.
    QFuture<void> perform(PlaybackCommand command, NowPlayingProvider provider);
    // Brings a running provider's player forward (MPRIS Raise, when it can); true when it did.
    QFuture<bool> raise(NowPlayingProvider provider);
    // The desktop id of the provider's application: the one its player last reported, else the
    // provider's own. Empty when none is known.
    QString desktopId(NowPlayingProvider provider) const;

    // Whether the provider's player has a bus name with an owner. Never blocks; any thread.
    bool isApplicationRunning(NowPlayingProvider provider) const;
    // Follows the players' names while the media coordinator runs.
    void startTrackingProviders();
    void stopTrackingProviders();

    // Waits until the work queued so far has run (tests, shutdown).
    bool waitForIdle(int msecs) { return m_executor.waitForIdle(msecs); }

private:
    struct ProviderFailure {
        qint64 count = 0;
        std::optional<QDateTime> backoffUntil;
    };
    struct PlayerRead;

    NowPlayingRefreshResult refreshOnActor(bool includeArtwork, bool includeProviderIcon);
    PlayerRead readProvider(NowPlayingProvider provider);
    QString busNameFor(NowPlayingProvider provider);
    bool isBackedOff(NowPlayingProvider provider, const QDateTime& now) const;
    void recordSuccess(NowPlayingProvider provider);
    void recordFailure(NowPlayingProvider provider);
    std::optional<QByteArray> resolveArtwork(const NowPlayingState& state, const std::optional<QUrl>& embeddedURL);
    std::optional<QByteArray> artworkData(const QUrl& url);
    std::optional<QByteArray> providerIconData(NowPlayingProvider provider, const QString& busName);
    void rememberDesktopEntry(NowPlayingProvider provider, const QString& busName);

    Dependencies m_deps;
    // Actor state: touched only on the worker thread.
    QHash<NowPlayingProvider, ProviderFailure> m_failures;
    QHash<QString, QByteArray> m_providerIconCache;
    std::list<std::pair<QUrl, QByteArray>> m_artworkCache; // most recent first
    QHash<QString, QByteArray> m_artworkDataByTrackID;
    QHash<QString, QUrl> m_artworkURLByTrackID;
    QHash<NowPlayingProvider, QString> m_lastBusName;
    qint64 m_lastLoggedFailure = 0;
    // Read from the GUI thread too.
    mutable QMutex m_desktopMutex;
    QHash<NowPlayingProvider, QString> m_desktopIds;
    SerialExecutor m_executor;
};

size_t qHash(NowPlayingProvider provider, size_t seed = 0);
