/*
 * Builds, folds together and compares snapshots of the current track, and turns playback states
 * into text and back. A stored snapshot takes in a newer one through merged, which updates it
 * field by field while the id stays the same and hands over to trackChange when the id differs.
 * Both work on copies, so neither input is altered. Artwork travels with the id of the track it
 * came from, so a picture can outlast its track and still be recognised as belonging to the
 * earlier one.
 */
#include "NowPlayingState.h"

NowPlayingState NowPlayingState::make(QString id, NowPlayingProvider provider, QString title, QString artist,
                                      std::optional<QString> album, std::optional<QByteArray> artworkData,
                                      std::optional<QUrl> artworkURL, std::optional<QString> artworkTrackID,
                                      std::optional<QByteArray> providerIconData, double duration, double elapsed,
                                      PlaybackState playbackState, QDateTime capturedAt, NowPlayingCapabilities capabilities)
{
    NowPlayingState s;
    s.id = std::move(id);
    s.provider = provider;
    s.title = std::move(title);
    s.artist = std::move(artist);
    s.album = std::move(album);
    s.artworkData = std::move(artworkData);
    s.artworkURL = std::move(artworkURL);
    // Reads s.id because the id parameter has already been moved from. An owner passed in
    // explicitly is kept even when there are no artwork bytes.
    s.artworkTrackID = artworkTrackID ? std::move(artworkTrackID) : (s.artworkData ? std::optional<QString>(s.id) : std::nullopt);
    s.providerIconData = std::move(providerIconData);
    s.duration = duration;
    s.elapsed = elapsed;
    s.playbackState = playbackState;
    s.capturedAt = std::move(capturedAt);
    s.capabilities = capabilities;
    return s;
}

NowPlayingState NowPlayingState::merged(const NowPlayingState& other) const
{
    if (id != other.id)
        return trackChange(*this, other);
    NowPlayingState result = *this;
    result.provider = other.provider;
    result.title = other.title;
    result.artist = other.artist;
    result.album = other.album;
    result.duration = other.duration;
    result.elapsed = other.elapsed;
    result.playbackState = other.playbackState;
    result.capturedAt = other.capturedAt;
    // Equal bytes leave the owner alone. If track B still shows a picture owned by A, a full read
    // of B that returns the same bytes keeps A as owner; different bytes make B the owner.
    if (other.artworkData && (!artworkData || *artworkData != *other.artworkData)) {
        result.artworkData = other.artworkData;
        result.artworkTrackID = other.id;
    }
    // A missing URL or icon means the newer read did not bring one, not that it is gone, so the
    // stored value stays.
    if (other.artworkURL)
        result.artworkURL = other.artworkURL;
    if (other.providerIconData)
        result.providerIconData = other.providerIconData;
    return result;
}

NowPlayingState NowPlayingState::trackChange(const NowPlayingState& previous, const NowPlayingState& next)
{
    NowPlayingState result = next;
    const QString previousOwner = previous.artworkTrackID.value_or(previous.id);
    // Without new bytes, the old picture, URL and owner carry over as a set, replacing even a URL
    // that next brought. Going from A to B this way gives B's title over A's picture, marked as
    // owned by A.
    if (!next.artworkData) {
        result.artworkData = previous.artworkData;
        result.artworkURL = previous.artworkURL;
        result.artworkTrackID = previousOwner;
    } else if (previous.artworkData && *previous.artworkData == *next.artworkData) {
        result.artworkTrackID = previousOwner;
    } else {
        result.artworkTrackID = next.id;
    }
    if (!result.providerIconData)
        result.providerIconData = previous.providerIconData;
    return result;
}

QString NowPlayingState::playbackStateRawValue(PlaybackState state)
{
    switch (state) {
    case PlaybackState::Playing:
        return QStringLiteral("playing");
    case PlaybackState::Paused:
        return QStringLiteral("paused");
    case PlaybackState::Stopped:
        break;
    }
    return QStringLiteral("stopped");
}

std::optional<NowPlayingState::PlaybackState> NowPlayingState::playbackStateFromRawValue(const QString& raw)
{
    if (raw == QLatin1String("playing"))
        return PlaybackState::Playing;
    if (raw == QLatin1String("paused"))
        return PlaybackState::Paused;
    if (raw == QLatin1String("stopped"))
        return PlaybackState::Stopped;
    // Matching is exact and case-sensitive: "Playing" ends up here, not at Playing.
    return std::nullopt;
}

bool NowPlayingState::operator==(const NowPlayingState& o) const
{
    // QDateTime compares instants; two invalid dates are equal.
    return id == o.id && provider == o.provider && title == o.title && artist == o.artist && album == o.album
           && artworkData == o.artworkData && artworkURL == o.artworkURL && artworkTrackID == o.artworkTrackID
           && providerIconData == o.providerIconData && duration == o.duration && elapsed == o.elapsed
           && playbackState == o.playbackState && capturedAt == o.capturedAt && capabilities == o.capabilities;
}
