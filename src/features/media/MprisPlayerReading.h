#pragma once

#include "NowPlayingState.h"

#include <QDateTime>
#include <QUrl>
#include <QVariantMap>
#include <optional>

// What one read of a player's properties (MPRIS 2, org.mpris.MediaPlayer2.Player) means.
struct MprisPlayerReading {
    enum class Outcome { Success,
                         Stopped,
                         AutomationDenied,
                         Failed };

    Outcome outcome = Outcome::Failed;
    // For Success: the snapshot, with an http(s) art URL as its artwork URL.
    std::optional<NowPlayingState> state;
    // For Success: a file:// or data: art URL, whose bytes stand for the player's embedded artwork.
    std::optional<QUrl> embeddedArtworkURL;

    // Texts from a player are cut to this many characters.
    static constexpr int maxTextLength = 1000;

    // The answered properties of a player: its PlaybackStatus, Position and Metadata
    // (xesam:title, xesam:artist, xesam:album, mpris:length, mpris:artUrl). Times arrive in
    // microseconds and leave in seconds; values that are not finite numbers read as 0.
    static MprisPlayerReading fromProperties(NowPlayingProvider provider, const QVariantMap& properties, const QDateTime& now);
    static MprisPlayerReading denied() { return {Outcome::AutomationDenied, std::nullopt, std::nullopt}; }
    static MprisPlayerReading failed() { return {Outcome::Failed, std::nullopt, std::nullopt}; }

    // A player's PlaybackStatus text: "playing" and "paused" in any case; anything else, or none,
    // is stopped.
    static NowPlayingState::PlaybackState playbackState(const std::optional<QString>& text);
    // Microseconds as seconds; 0 for what is not a finite number (texts included).
    static double seconds(const QVariant& microseconds);
    // A text cut to `maxTextLength` characters without splitting a surrogate pair.
    static QString boundedText(const QString& text);
};
