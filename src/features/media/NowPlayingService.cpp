/*
 * Reads media players over the session bus, reduces them to one snapshot with artwork and icon,
 * and sends them commands. Refreshes, commands and raises run as jobs on m_executor and share the
 * last bus names, the failure records and the artwork and icon caches without a lock, so those
 * jobs must not overlap. A refresh walks the providers, lets readProvider choose a player for each
 * and remembers its bus name, which later commands use. The desktop ids have their own mutex
 * because desktopId() is also called outside the executor.
 */
#include "NowPlayingService.h"

#include "MprisPlayerReading.h"
#include "NowPlayingArtworkCache.h"
#include "NowPlayingArtworkImage.h"

#include "platform/Clock.h"
#include "platform/DesktopApplications.h"
#include "platform/HttpFetcher.h"
#include "platform/MediaPlayerBus.h"
#include "platform/ThemeIconLookup.h"
#include "utilities/Logger.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <algorithm>
#include <cmath>

KALVOR_DECLARE_LOGGER(log, "NowPlayingService")

namespace {
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");

bool isMusicPlayerName(const QString& name)
{
    return NowPlayingProviders::providerForBusName(name) == NowPlayingProvider::Music;
}

QString commandMethod(NowPlayingService::PlaybackCommand command)
{
    switch (command) {
    case NowPlayingService::PlaybackCommand::Previous:
        return QStringLiteral("Previous");
    case NowPlayingService::PlaybackCommand::Next:
        return QStringLiteral("Next");
    case NowPlayingService::PlaybackCommand::PlayPause:
        break;
    }
    return QStringLiteral("PlayPause");
}
} // namespace

size_t qHash(NowPlayingProvider provider, size_t seed)
{
    return ::qHash(int(provider), seed);
}

// Ties a reading to the player that gave it, so that a refresh can remember where commands should
// go. The bus name is empty when there was no candidate to read.
struct NowPlayingService::PlayerRead {
    QString busName;
    MprisPlayerReading reading;
};

NowPlayingService::NowPlayingService(Dependencies dependencies)
    : m_deps(dependencies)
{ }

NowPlayingService::~NowPlayingService()
{
    // Submitted jobs capture this, so they must finish before the members they use are destroyed.
    m_executor.waitForIdle(-1);
}

QFuture<NowPlayingRefreshResult> NowPlayingService::refreshSnapshot()
{
    // Leaves out artwork and icon, so this read waits for no download or icon lookup.
    return m_executor.submit([this] { return refreshOnActor(false, false); });
}

QFuture<NowPlayingRefreshResult> NowPlayingService::refresh()
{
    return m_executor.submit([this] { return refreshOnActor(true, true); });
}

QFuture<void> NowPlayingService::perform(PlaybackCommand command, NowPlayingProvider provider)
{
    return m_executor.submit([this, command, provider] {
        // Needed before busNameFor, which returns Spotify's fixed name whether or not a player
        // owns it.
        if (!isApplicationRunning(provider))
            return;
        const QString busName = busNameFor(provider);
        if (busName.isEmpty())
            return;
        const MediaPlayerReply reply = m_deps.bus.call(busName, playerInterface, commandMethod(command), readTimeoutMs);
        // The future carries no result, so a failed command shows only in the debug log.
        if (reply.outcome != MediaPlayerReply::Outcome::Answered)
            log().debug(QStringLiteral("Command to %1 failed: %2").arg(busName, reply.error));
    });
}

QFuture<bool> NowPlayingService::raise(NowPlayingProvider provider)
{
    return m_executor.submit([this, provider] {
        if (!isApplicationRunning(provider))
            return false;
        const QString busName = busNameFor(provider);
        if (busName.isEmpty())
            return false;
        const MediaPlayerReply root = m_deps.bus.readProperties(busName, rootInterface, readTimeoutMs);
        // A missing CanRaise property reads as false, and the caller can then fall back to
        // something else.
        if (root.outcome != MediaPlayerReply::Outcome::Answered || !root.properties.value(QStringLiteral("CanRaise")).toBool())
            return false;
        return m_deps.bus.call(busName, rootInterface, QStringLiteral("Raise"), readTimeoutMs).outcome
               == MediaPlayerReply::Outcome::Answered;
    });
}

QString NowPlayingService::desktopId(NowPlayingProvider provider) const
{
    {
        // The lock covers just the map lookup and is released before the installed applications
        // are searched.
        QMutexLocker lock(&m_desktopMutex);
        const QString known = m_desktopIds.value(provider);
        if (!known.isEmpty())
            return known;
    }
    for (const QString& id : NowPlayingProviders::desktopIds(provider)) {
        if (m_deps.applications.isInstalled(id))
            return id;
    }
    return {};
}

bool NowPlayingService::isApplicationRunning(NowPlayingProvider provider) const
{
    const QStringList names = m_deps.bus.playerNames();
    // Only the exact name counts, because that is the name reads and commands are sent to.
    if (provider == NowPlayingProvider::Spotify)
        return names.contains(NowPlayingProviders::spotifyBusName);
    return std::any_of(names.cbegin(), names.cend(), isMusicPlayerName);
}

void NowPlayingService::startTrackingProviders()
{
    m_deps.bus.startTrackingPlayers();
}

void NowPlayingService::stopTrackingProviders()
{
    m_deps.bus.stopTrackingPlayers();
}

QString NowPlayingService::busNameFor(NowPlayingProvider provider)
{
    if (provider == NowPlayingProvider::Spotify)
        return NowPlayingProviders::spotifyBusName;
    const QStringList names = m_deps.bus.playerNames();
    // Commands stay with the player of the last refresh while it is on the bus, so pausing reaches
    // the track that was shown even if another player has started since. Otherwise the players are
    // read anew; that choice is not remembered here.
    const QString last = m_lastBusName.value(provider);
    if (!last.isEmpty() && names.contains(last))
        return last;
    return readProvider(provider).busName;
}

// Picks one player for the provider: the first that plays, else the first paused, else the first
// read, whatever its outcome. With A stopped, B paused and C playing the answer is C; without C it
// is B; with A alone it is A's Stopped reading.
NowPlayingService::PlayerRead NowPlayingService::readProvider(NowPlayingProvider provider)
{
    QStringList candidates;
    if (provider == NowPlayingProvider::Spotify) {
        candidates = {NowPlayingProviders::spotifyBusName};
    } else {
        const QStringList names = m_deps.bus.playerNames();
        std::copy_if(names.cbegin(), names.cend(), std::back_inserter(candidates), isMusicPlayerName);
        // Players are read one after another, each with its own timeout, so this cap bounds how
        // long a refresh can take.
        if (candidates.size() > maxPlayersRead)
            candidates = candidates.mid(0, maxPlayersRead);
    }
    std::optional<PlayerRead> first, paused;
    for (const QString& busName : std::as_const(candidates)) {
        const MediaPlayerReply reply = m_deps.bus.readProperties(busName, playerInterface, readTimeoutMs);
        // Stays Failed unless the bus reports denied access or an answer, so a timeout or other
        // error needs no case of its own.
        PlayerRead read{busName, MprisPlayerReading::failed()};
        if (reply.outcome == MediaPlayerReply::Outcome::AccessDenied)
            read.reading = MprisPlayerReading::denied();
        else if (reply.outcome == MediaPlayerReply::Outcome::Answered)
            read.reading = MprisPlayerReading::fromProperties(provider, reply.properties, m_deps.clock.now());
        if (read.reading.outcome != MprisPlayerReading::Outcome::Success) {
            // At most one line a minute, naming the player and the error, never what it plays.
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            // Stopped is a normal answer and is not logged. The time of the last line is shared by
            // all players, so one failing player can keep another's failure out of the log for
            // that minute.
            if (read.reading.outcome != MprisPlayerReading::Outcome::Stopped && now - m_lastLoggedFailure >= 60) {
                m_lastLoggedFailure = now;
                log().debug(QStringLiteral("Reading %1 failed: %2").arg(busName, reply.error));
            }
        }
        const bool success = read.reading.outcome == MprisPlayerReading::Outcome::Success;
        // A Success reading must carry a state; it is dereferenced here without a check.
        if (success && read.reading.state->isPlaying())
            return read;
        if (success && !paused)
            paused = read;
        if (!first)
            first = read;
    }
    if (paused)
        return *paused;
    if (first)
        return *first;
    return {QString(), MprisPlayerReading::failed()};
}

NowPlayingRefreshResult NowPlayingService::refreshOnActor(bool includeArtwork, bool includeProviderIcon)
{
    // The running checks below use the tracked player names, so these have to be read first.
    m_deps.bus.ensurePlayerNamesRead(readTimeoutMs);
    std::optional<NowPlayingState> firstPaused;
    bool denied = false;
    bool attempted = false;
    // Music comes before Spotify. A playing Music player ends the loop before Spotify is read,
    // while a paused one is only kept in case Spotify is not playing.
    for (NowPlayingProvider provider : NowPlayingProviders::all) {
        if (!isApplicationRunning(provider))
            continue;
        // A skipped provider does not count as attempted. When each running provider is backed
        // off, the refresh ends as ProviderUnreachable.
        if (isBackedOff(provider, m_deps.clock.now()))
            continue;
        PlayerRead read = readProvider(provider);
        // Remembered for failed readings too, since the name tells which player was chosen, not
        // whether it answered.
        if (!read.busName.isEmpty())
            m_lastBusName.insert(provider, read.busName);
        switch (read.reading.outcome) {
        case MprisPlayerReading::Outcome::Success: {
            NowPlayingState state = *read.reading.state;
            if (includeProviderIcon)
                state.providerIconData = providerIconData(provider, read.busName);
            if (includeArtwork) {
                state.artworkData = resolveArtwork(state, read.reading.embeddedArtworkURL);
                // Runs after the artwork is resolved and keeps this track alone. If a paused Music
                // track and a Spotify track are both read in one refresh, the second drops the
                // first's entries; the state kept in firstPaused already has its bytes.
                NowPlayingArtworkCache::clearCaches(m_artworkDataByTrackID, m_artworkURLByTrackID, state.id);
            } else {
                state.artworkData.reset();
            }
            // The owner follows the bytes as the snapshot is made.
            state.artworkTrackID = state.artworkData ? std::optional<QString>(state.id) : std::nullopt;
            recordSuccess(provider);
            attempted = true;
            if (state.isPlaying())
                return {state, NowPlayingAvailabilityStatus::Available, false};
            if (!firstPaused)
                firstPaused = state;
            break;
        }
        case MprisPlayerReading::Outcome::Stopped:
            // A stopped player did answer, so earlier failures are forgotten as after a success.
            recordSuccess(provider);
            attempted = true;
            break;
        case MprisPlayerReading::Outcome::AutomationDenied:
            recordFailure(provider);
            denied = true;
            attempted = true;
            break;
        case MprisPlayerReading::Outcome::Failed:
            recordFailure(provider);
            attempted = true;
            break;
        }
    }
    // A paused track outranks a denial: with Music denied and Spotify paused, the answer is
    // Spotify's track as Available.
    if (firstPaused)
        return {firstPaused, NowPlayingAvailabilityStatus::Available, false};
    // Asks for the shown snapshot to be kept, since a denial says nothing about whether the track
    // has ended.
    if (denied)
        return {std::nullopt, NowPlayingAvailabilityStatus::AutomationPermissionNeeded, true};
    if (attempted)
        return NowPlayingRefreshResult::nothingPlaying();
    return {std::nullopt, NowPlayingAvailabilityStatus::ProviderUnreachable, false};
}

bool NowPlayingService::isBackedOff(NowPlayingProvider provider, const QDateTime& now) const
{
    const auto failure = m_failures.constFind(provider);
    // The wait ends exactly at backoffUntil. A first failure has no such time, so it does not hold
    // back the next read.
    return failure != m_failures.cend() && failure->backoffUntil && *failure->backoffUntil > now;
}

void NowPlayingService::recordSuccess(NowPlayingProvider provider)
{
    m_failures.remove(provider);
}

void NowPlayingService::recordFailure(NowPlayingProvider provider)
{
    ProviderFailure failure = m_failures.value(provider);
    failure.count += 1;
    // The second failure in a row waits 10 seconds, the third 15, and from the sixth on the wait
    // stays at 30. Any success or Stopped answer removes the record and starts the count again.
    if (failure.count > 1)
        failure.backoffUntil = m_deps.clock.now().addMSecs(qint64(std::min<qint64>(failure.count * 5, 30)) * 1000);
    m_failures.insert(provider, failure);
}

std::optional<QByteArray> NowPlayingService::resolveArtwork(const NowPlayingState& state, const std::optional<QUrl>& embeddedURL)
{
    // Embedded artwork (a file or data: URL) is read only while the track has no bytes yet, and
    // counts only when it decodes as an image.
    std::optional<QByteArray> embedded;
    // When the track already has bytes, the cache answers with them anyway, so reading and
    // decoding the file at each refresh would be wasted work.
    if (!state.artworkURL && embeddedURL && !m_artworkDataByTrackID.contains(state.id)) {
        embedded = NowPlayingArtworkImage::localBytes(*embeddedURL);
        if (embedded && !NowPlayingArtworkImage::decodes(*embedded))
            embedded.reset();
    }
    // Returns held or embedded bytes. None means there is a URL still to fetch, or no artwork at
    // all.
    if (auto answer = NowPlayingArtworkCache::resolvedArtwork(state.id, state.artworkURL, embedded, m_artworkDataByTrackID,
                                                              m_artworkURLByTrackID))
        return answer;
    if (state.artworkURL) {
        if (auto bytes = artworkData(*state.artworkURL)) {
            NowPlayingArtworkCache::store(*bytes, state.id, state.artworkURL, m_artworkDataByTrackID, m_artworkURLByTrackID);
            return bytes;
        }
        // Reached when the fetch gave no image; bytes held for the same track under an earlier URL
        // are used rather than none.
        const auto held = m_artworkDataByTrackID.constFind(state.id);
        if (held != m_artworkDataByTrackID.cend())
            return *held;
    }
    return std::nullopt;
}

// Answers from a list ordered by last use, else downloads the image. Failures are not stored, so a
// later request for the same URL tries again.
std::optional<QByteArray> NowPlayingService::artworkData(const QUrl& url)
{
    for (auto it = m_artworkCache.begin(); it != m_artworkCache.end(); ++it) {
        if (it->first == url) {
            // Moves the list node to the front without copying the image; the return right after
            // it ends the loop.
            m_artworkCache.splice(m_artworkCache.begin(), m_artworkCache, it);
            return m_artworkCache.front().second;
        }
    }
    const HttpFetcher::Result fetched = m_deps.http.get(url, NowPlayingArtworkImage::maxBytes, downloadTimeoutMs);
    if (!fetched.error.isEmpty() && (fetched.status < 200 || fetched.status > 299)) {
        if (fetched.status == 0)
            log().debug(QStringLiteral("Artwork fetch failed: %1").arg(fetched.error));
        return std::nullopt;
    }
    // Catches what the check above lets through: a 2xx status that came with an error, or another
    // status without one. Only a 2xx answer without an error is decoded.
    if (fetched.status < 200 || fetched.status > 299 || !fetched.error.isEmpty())
        return std::nullopt;
    // The downloaded bytes are never kept. They are decoded within the limits and re-encoded as a
    // square PNG, and a body that is no image gives a null image and so no PNG.
    const auto png = NowPlayingArtworkImage::pngData(NowPlayingArtworkImage::decode(fetched.body), artworkPoints,
                                                     m_deps.devicePixelRatio);
    if (!png)
        return std::nullopt;
    m_artworkCache.emplace_front(url, *png);
    // New and reused entries go to the front, so the back holds the one unused for longest.
    while (int(m_artworkCache.size()) > artworkURLCacheEntries)
        m_artworkCache.pop_back();
    return png;
}

void NowPlayingService::rememberDesktopEntry(NowPlayingProvider provider, const QString& desktopId)
{
    QMutexLocker lock(&m_desktopMutex);
    m_desktopIds.insert(provider, desktopId);
}

std::optional<QByteArray> NowPlayingService::providerIconData(NowPlayingProvider provider, const QString& busName)
{
    QString desktopId;
    const MediaPlayerReply root = m_deps.bus.readProperties(busName, rootInterface, readTimeoutMs);
    if (root.outcome == MediaPlayerReply::Outcome::Answered) {
        const QVariant entry = root.properties.value(QStringLiteral("DesktopEntry"));
        // The value comes from the player, so its type and length are checked before use.
        if (entry.typeId() == QMetaType::QString && entry.toString().size() <= 255)
            desktopId = entry.toString();
    }
    // The id must be a bare name, not a path. Otherwise the provider's first known id is used,
    // which is spotify for Spotify and empty for Music, leaving Music without an icon.
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')) || desktopId.contains(QLatin1String("..")))
        desktopId = NowPlayingProviders::desktopIds(provider).value(0);
    if (desktopId.isEmpty())
        return std::nullopt;
    // Stored before the icon is looked up, so the application can be started later even when it
    // has no icon.
    rememberDesktopEntry(provider, desktopId);
    // Keyed by desktop id rather than provider, because different players can stand for Music over
    // time.
    const auto cached = m_providerIconCache.constFind(desktopId);
    if (cached != m_providerIconCache.cend())
        return *cached;
    QString iconName = m_deps.applications.iconName(desktopId);
    if (iconName.isEmpty())
        iconName = desktopId;
    // Ratios below 1 count as 1, so the icon is loaded at no fewer pixels than its points.
    const int pixels = int(std::lround(providerIconPoints * std::max(1.0, m_deps.devicePixelRatio)));
    const auto png = NowPlayingArtworkImage::pngData(ThemeIconLookup::load(iconName, pixels), providerIconPoints,
                                                     m_deps.devicePixelRatio);
    // A missing icon is not remembered and is looked up again at the next full refresh.
    if (png)
        m_providerIconCache.insert(desktopId, *png);
    return png;
}
