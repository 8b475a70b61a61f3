/*
 * Applies the reuse rules to two hashes that the caller owns and passes in; no state is kept here.
 * When resolvedArtwork has an artwork URL but answers none, the caller downloads the bytes and
 * hands them to store, and clearCaches drops the other tracks.
 */
#include "NowPlayingArtworkCache.h"

std::optional<QByteArray> NowPlayingArtworkCache::resolvedArtwork(const QString& trackID, const std::optional<QUrl>& artworkURL,
                                                                  const std::optional<QByteArray>& embeddedData,
                                                                  DataByTrack& cachedByTrackID, URLByTrack& cachedURLByTrackID)
{
    // The URL map is not consulted here, so bytes that once came from a URL also serve the track
    // after its URL disappears.
    if (!artworkURL) {
        const auto cached = cachedByTrackID.constFind(trackID);
        if (cached != cachedByTrackID.cend())
            return *cached;
        if (embeddedData) {
            cachedByTrackID.insert(trackID, *embeddedData);
            return embeddedData;
        }
        return std::nullopt;
    }
    const auto recorded = cachedURLByTrackID.constFind(trackID);
    const auto cached = cachedByTrackID.constFind(trackID);
    // A recorded URL without bytes, as after a failed first download, still answers none, so the
    // caller tries again.
    if (recorded != cachedURLByTrackID.cend() && *recorded == *artworkURL && cached != cachedByTrackID.cend())
        return *cached;
    cachedURLByTrackID.insert(trackID, *artworkURL);
    return std::nullopt;
}

void NowPlayingArtworkCache::store(const QByteArray& data, const QString& trackID, const std::optional<QUrl>& url,
                                   DataByTrack& cache, URLByTrack& urlCache)
{
    cache.insert(trackID, data);
    if (url)
        urlCache.insert(trackID, *url);
}

void NowPlayingArtworkCache::clearCaches(DataByTrack& cache, URLByTrack& urlCache, const std::optional<QString>& except)
{
    cache.removeIf([&](const auto& entry) { return !except || entry.key() != *except; });
    urlCache.removeIf([&](const auto& entry) { return !except || entry.key() != *except; });
}
