#pragma once

#include "HeadphonesState.h"
#include "NowPlayingAvailabilityStatus.h"
#include "NowPlayingState.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What the now-playing card presents: nothing (idle), a paused track or a playing one, each with
// the output device to show beside it (none when the output is not shown).
class LiveMediaPresentationState {
public:
    enum class Kind { Idle,
                      Paused,
                      Playing };

    static LiveMediaPresentationState make(const std::optional<NowPlayingState>& nowPlaying,
                                           const std::optional<HeadphonesState>& output, bool nowPlayingEnabled,
                                           bool outputEnabled);

    Kind kind() const { return m_kind; }
    const std::optional<NowPlayingState>& nowPlaying() const { return m_nowPlaying; }
    const std::optional<HeadphonesState>& output() const { return m_output; }
    // The output when there is one to show (an unavailable device is carried but not shown).
    std::optional<HeadphonesState> visibleOutput() const;
    bool canOpenProviderApp() const { return m_nowPlaying.has_value(); }
    bool isPlaying() const { return m_kind == Kind::Playing; }

    bool operator==(const LiveMediaPresentationState&) const = default;

private:
    Kind m_kind = Kind::Idle;
    std::optional<NowPlayingState> m_nowPlaying;
    std::optional<HeadphonesState> m_output;
};

// The card's surface.
enum class LiveMediaSurfaceMode { Disabled,
                                  Track,
                                  Checking,
                                  NothingPlaying,
                                  AutomationPermissionNeeded,
                                  ProviderUnreachable };

namespace LiveMediaSurfaceModes {
LiveMediaSurfaceMode resolved(bool nowPlayingEnabled, const std::optional<NowPlayingState>& nowPlaying,
                              NowPlayingAvailabilityStatus status);
// Nothing plays, and that is known.
bool isIdleConfirmed(LiveMediaSurfaceMode mode);
// Nothing to show yet: the first read has not answered.
bool isIdleLoading(LiveMediaSurfaceMode mode);
} // namespace LiveMediaSurfaceModes

// When the card may reveal its playing content and its artwork.
namespace LiveMediaRevealPolicy {
bool isReadyForArtworkReveal(const NowPlayingState& state, bool integrationEnabled);
bool isReadyForLayoutReveal(const std::optional<NowPlayingState>& nowPlaying, bool integrationEnabled);
bool warmCacheReadyToShow(bool isSectionRevealed, const std::optional<NowPlayingState>& nowPlaying,
                          bool integrationEnabled);
bool effectiveHasRevealedPresence(bool hasRevealedPresence, bool isSectionRevealed,
                                  const std::optional<NowPlayingState>& nowPlaying, bool integrationEnabled);
bool shouldHoldSectionHidden(bool isSectionRevealed, bool nowPlayingEnabled,
                             const std::optional<NowPlayingState>& nowPlaying, NowPlayingAvailabilityStatus status,
                             bool hasRevealedPresence);
} // namespace LiveMediaRevealPolicy

// Position and volume as the card shows them. Numbers that are not finite, negative durations and
// values beyond any track's length end in a bounded answer: 0 seconds, no progress, "--".
namespace MediaProgressFormatter {
// The position at `now`: a playing track advances from its capture time; within 0...duration.
double elapsed(const NowPlayingState& state, const QDateTime& now);
// elapsed / duration, or 0 without a (finite, positive) duration.
double progress(const NowPlayingState& state, const QDateTime& now);
// "m:ss", minutes without an hour field ("62:05").
QString timestamp(double seconds);
// "57%" for 0.57; "--" for none or a value that is not finite.
QString volumePercent(std::optional<double> volume);
} // namespace MediaProgressFormatter

namespace HeadphonesVolumeDisplay {
QString percent(std::optional<double> deviceVolume, double localVolume);
}

// Every text the card shows for the track and the output.
namespace LiveMediaText {
QString title(const LiveMediaPresentationState& presentation, NowPlayingAvailabilityStatus status,
              bool nowPlayingEnabled);
QString subtitle(const LiveMediaPresentationState& presentation, NowPlayingAvailabilityStatus status,
                 bool nowPlayingEnabled);
std::optional<QString> outputCaption(const LiveMediaPresentationState& presentation);
} // namespace LiveMediaText
