#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <optional>

// The rules over the two per-track artwork maps of the now-playing service: the bytes held for a
// track, and the artwork URL those bytes came from.
struct NowPlayingArtworkCache {
    using DataByTrack = QHash<QString, QByteArray>;
    using URLByTrack = QHash<QString, QUrl>;

    // The bytes to use for a track, or none when the caller must download `artworkURL`.
    // Without a URL the first embedded bytes seen for a track stay; with one, the track's bytes
    // are reused only while the URL is the one they came from (a new URL is recorded).
    static std::optional<QByteArray> resolvedArtwork(const QString& trackID, const std::optional<QUrl>& artworkURL,
                                                     const std::optional<QByteArray>& embeddedData, DataByTrack& cachedByTrackID,
                                                     URLByTrack& cachedURLByTrackID);
    static void store(const QByteArray& data, const QString& trackID, const std::optional<QUrl>& url, DataByTrack& cache,
                      URLByTrack& urlCache);
    // Keeps only the entries of `except` (all go without one).
    static void clearCaches(DataByTrack& cache, URLByTrack& urlCache, const std::optional<QString>& except);
};
