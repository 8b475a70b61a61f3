#pragma once

#include "NowPlayingProvider.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

// What a player allows for a snapshot.
struct NowPlayingCapabilities {
    bool supportsPlaybackControls = true;
    bool supportsArtwork = true;

    bool operator==(const NowPlayingCapabilities&) const = default;
};

// One snapshot of the current track. Plain value: copied between the service's thread and the
// GUI thread, compared exactly (bytes by content, dates and doubles without tolerance).
struct NowPlayingState {
    enum class PlaybackState { Playing,
                               Paused,
                               Stopped };

    QString id;
    NowPlayingProvider provider = NowPlayingProvider::Music;
    QString title;
    QString artist;
    std::optional<QString> album;
    std::optional<QByteArray> artworkData;
    std::optional<QUrl> artworkURL;
    std::optional<QString> artworkTrackID;
    std::optional<QByteArray> providerIconData;
    double duration = 0;
    double elapsed = 0;
    PlaybackState playbackState = PlaybackState::Stopped;
    QDateTime capturedAt;
    NowPlayingCapabilities capabilities;

    // The construction rule: without an explicit artwork owner, a snapshot holding artwork owns
    // it (`artworkTrackID` = `id`); one without artwork has no owner.
    static NowPlayingState make(QString id, NowPlayingProvider provider, QString title, QString artist,
                                std::optional<QString> album, std::optional<QByteArray> artworkData,
                                std::optional<QUrl> artworkURL, std::optional<QString> artworkTrackID,
                                std::optional<QByteArray> providerIconData, double duration, double elapsed,
                                PlaybackState playbackState, QDateTime capturedAt, NowPlayingCapabilities capabilities);

    bool isPlaying() const { return playbackState == PlaybackState::Playing; }

    // Folds a newer snapshot into this (the stored) one: keeps the picture, its owner and the
    // provider icon stable across light polls and track changes.
    NowPlayingState merged(const NowPlayingState& other) const;

    static QString playbackStateRawValue(PlaybackState state);
    static std::optional<PlaybackState> playbackStateFromRawValue(const QString& raw);

    bool operator==(const NowPlayingState& other) const;

private:
    static NowPlayingState trackChange(const NowPlayingState& previous, const NowPlayingState& next);
};
