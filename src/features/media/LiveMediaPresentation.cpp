/*
 * Turns raw now-playing and output state into what the media section displays: a presentation
 * value, a surface mode, reveal decisions, and formatted times, volumes and captions. The mode is
 * resolved from the enabled switch, the track and the status, and the title text is chosen from
 * that mode. The reveal functions are pure and get the earlier reveal state as arguments, so the
 * caller has to remember it. Time-dependent results take the current time as a parameter, which
 * makes them repeatable for the same input.
 */
#include "LiveMediaPresentation.h"

#include <algorithm>
#include <cmath>

LiveMediaPresentationState LiveMediaPresentationState::make(const std::optional<NowPlayingState>& nowPlaying,
                                                            const std::optional<HeadphonesState>& output,
                                                            bool nowPlayingEnabled, bool outputEnabled)
{
    LiveMediaPresentationState state;
    // The output is set before the early return, so a device can still be shown when there is no
    // track or now playing is off.
    state.m_output = outputEnabled ? output : std::nullopt;
    if (!nowPlayingEnabled || !nowPlaying)
        return state;
    // Any state that is not playing counts as Paused, as long as a track exists.
    state.m_kind = nowPlaying->isPlaying() ? Kind::Playing : Kind::Paused;
    state.m_nowPlaying = nowPlaying;
    return state;
}

std::optional<HeadphonesState> LiveMediaPresentationState::visibleOutput() const
{
    // A present but Unavailable output is treated like none, so callers need a single test.
    if (m_output && m_output->kind != HeadphonesState::Kind::Unavailable)
        return m_output;
    return std::nullopt;
}

namespace LiveMediaSurfaceModes {

// The checks run by priority: the switch beats the track, and the track beats the status. A track
// that is still held is therefore shown even if the status says the provider is unreachable.
LiveMediaSurfaceMode resolved(bool nowPlayingEnabled, const std::optional<NowPlayingState>& nowPlaying,
                              NowPlayingAvailabilityStatus status)
{
    if (!nowPlayingEnabled)
        return LiveMediaSurfaceMode::Disabled;
    if (nowPlaying)
        return LiveMediaSurfaceMode::Track;
    switch (status) {
    case NowPlayingAvailabilityStatus::Available:
        // Available without a track means the details have not arrived, so this counts as loading,
        // not idle.
        return LiveMediaSurfaceMode::Checking;
    case NowPlayingAvailabilityStatus::NothingPlaying:
        return LiveMediaSurfaceMode::NothingPlaying;
    case NowPlayingAvailabilityStatus::AutomationPermissionNeeded:
        return LiveMediaSurfaceMode::AutomationPermissionNeeded;
    case NowPlayingAvailabilityStatus::ProviderUnreachable:
        break;
    }
    // Also covers values outside the listed cases; leaving out a default label lets compilers warn
    // when an enumerator is added.
    return LiveMediaSurfaceMode::ProviderUnreachable;
}

bool isIdleConfirmed(LiveMediaSurfaceMode mode)
{
    // Track, Disabled and Checking are false here, so a false result does not mean that something
    // is playing.
    return mode == LiveMediaSurfaceMode::NothingPlaying || mode == LiveMediaSurfaceMode::AutomationPermissionNeeded
           || mode == LiveMediaSurfaceMode::ProviderUnreachable;
}

bool isIdleLoading(LiveMediaSurfaceMode mode)
{
    return mode == LiveMediaSurfaceMode::Checking;
}

} // namespace LiveMediaSurfaceModes

namespace LiveMediaRevealPolicy {

bool isReadyForArtworkReveal(const NowPlayingState& state, bool integrationEnabled)
{
    // With the integration off or no artwork support there is nothing to wait for, so the answer
    // is true at once.
    if (!integrationEnabled || !state.capabilities.supportsArtwork)
        return true;
    return state.artworkData.has_value();
}

bool isReadyForLayoutReveal(const std::optional<NowPlayingState>& nowPlaying, bool integrationEnabled)
{
    // Only asked with the integration on.
    Q_UNUSED(integrationEnabled);
    return nowPlaying.has_value();
}

bool warmCacheReadyToShow(bool isSectionRevealed, const std::optional<NowPlayingState>& nowPlaying,
                          bool integrationEnabled)
{
    if (!isSectionRevealed || !integrationEnabled)
        return false;
    return isReadyForLayoutReveal(nowPlaying, integrationEnabled);
}

bool effectiveHasRevealedPresence(bool hasRevealedPresence, bool isSectionRevealed,
                                  const std::optional<NowPlayingState>& nowPlaying, bool integrationEnabled)
{
    // An earlier reveal is enough on its own, so content already shown stays revealed when the
    // track goes away.
    return hasRevealedPresence || warmCacheReadyToShow(isSectionRevealed, nowPlaying, integrationEnabled);
}

bool shouldHoldSectionHidden(bool isSectionRevealed, bool nowPlayingEnabled,
                             const std::optional<NowPlayingState>& nowPlaying, NowPlayingAvailabilityStatus status,
                             bool hasRevealedPresence)
{
    Q_UNUSED(status);
    // The order matters: an unrevealed section is hidden whatever else holds. After that only a
    // track whose presence has not been revealed keeps it hidden; a disabled feature or a missing
    // track shows its text at once.
    if (!isSectionRevealed)
        return true;
    if (!nowPlayingEnabled)
        return false;
    if (nowPlaying)
        return !hasRevealedPresence;
    return false;
}

} // namespace LiveMediaRevealPolicy

namespace MediaProgressFormatter {

namespace {

// Longer than any track; keeps every rounded value inside a 64-bit integer.
constexpr double maxSeconds = 1e9;
// Bounds the value before the cast to qint64, since converting a double outside the integer's
// range is undefined.
constexpr double maxPercent = 1e9;

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

// A usable duration: finite and positive, else 0.
double usableDuration(double duration)
{
    return std::isfinite(duration) && duration > 0 ? std::min(duration, maxSeconds) : 0;
}

double clamped(double seconds, double duration)
{
    double value = std::max(finiteOrZero(seconds), 0.0);
    // An unknown duration gives 0, and the position is then limited by maxSeconds alone instead of
    // being forced to 0.
    const double limit = usableDuration(duration);
    if (limit > 0)
        value = std::min(value, limit);
    return std::min(value, maxSeconds);
}

} // namespace

double elapsed(const NowPlayingState& state, const QDateTime& now)
{
    double raw = finiteOrZero(state.elapsed);
    // Only a playing track moves on from its captured position. Captured at 30 seconds and read 5
    // seconds later it gives 35, or 33 if the track lasts 33. If the clock went backwards the
    // difference is negative, and clamped() stops the result at 0.
    if (state.isPlaying() && state.capturedAt.isValid() && now.isValid())
        raw += double(state.capturedAt.msecsTo(now)) / 1000.0;
    return clamped(raw, state.duration);
}

double progress(const NowPlayingState& state, const QDateTime& now)
{
    const double duration = usableDuration(state.duration);
    // Avoids dividing by zero when the duration is missing, negative or not finite.
    if (duration <= 0)
        return 0;
    return std::clamp(elapsed(state, now) / duration, 0.0, 1.0);
}

QString timestamp(double seconds)
{
    const double bounded = std::clamp(finiteOrZero(seconds), 0.0, maxSeconds);
    // Rounds before splitting into minutes and seconds, so 59.6 becomes 1:00 and not 0:60. Minutes
    // are not turned into hours: 3725 gives 62:05.
    const qint64 whole = std::max<qint64>(qint64(std::round(bounded)), 0);
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

QString volumePercent(std::optional<double> volume)
{
    if (!volume || !std::isfinite(*volume))
        return QStringLiteral("--");
    // The clamp protects the cast and does not limit the display to 100: 0.456 gives 46% and 1.2
    // gives 120%.
    const double percent = std::clamp(*volume * 100.0, -maxPercent, maxPercent);
    return QString::number(qint64(std::round(percent))) + QLatin1Char('%');
}

} // namespace MediaProgressFormatter

namespace HeadphonesVolumeDisplay {

QString percent(std::optional<double> deviceVolume, double localVolume)
{
    // The device volume only decides whether a number is shown; the number itself is the local
    // volume. A device at 0.3 with a local value of 0.5 reads 50%.
    if (!deviceVolume)
        return QStringLiteral("--");
    return MediaProgressFormatter::volumePercent(localVolume);
}

} // namespace HeadphonesVolumeDisplay

namespace LiveMediaText {

QString title(const LiveMediaPresentationState& presentation, NowPlayingAvailabilityStatus status,
              bool nowPlayingEnabled)
{
    switch (LiveMediaSurfaceModes::resolved(nowPlayingEnabled, presentation.nowPlaying(), status)) {
    case LiveMediaSurfaceMode::Track:
        // The track exists here because resolved() returns Track only when it was given one.
        return presentation.nowPlaying()->title;
    case LiveMediaSurfaceMode::Checking:
        return QStringLiteral("Now playing");
    case LiveMediaSurfaceMode::Disabled:
        return QStringLiteral("Now playing is off");
    case LiveMediaSurfaceMode::NothingPlaying:
    case LiveMediaSurfaceMode::AutomationPermissionNeeded:
    case LiveMediaSurfaceMode::ProviderUnreachable:
        // The three idle modes share one title; subtitle() gives the status text that tells them
        // apart.
        break;
    }
    return QStringLiteral("Nothing playing");
}

QString subtitle(const LiveMediaPresentationState& presentation, NowPlayingAvailabilityStatus status,
                 bool nowPlayingEnabled)
{
    if (!nowPlayingEnabled)
        return QStringLiteral("Enable it in Settings");
    if (const auto& track = presentation.nowPlaying()) {
        if (!track->artist.isEmpty())
            return track->artist;
        // A track without an artist shows its provider, so the line is not left blank.
        return NowPlayingProviders::rawValue(track->provider);
    }
    // Handled before the general status text because Available without a track means loading, in
    // line with the Checking mode.
    if (status == NowPlayingAvailabilityStatus::Available)
        return QStringLiteral("Checking for media\u2026");
    return NowPlayingAvailability::displayText(status);
}

std::optional<QString> outputCaption(const LiveMediaPresentationState& presentation)
{
    const auto output = presentation.visibleOutput();
    if (!output)
        return std::nullopt;
    // Tests only for a track, so the prefix appears for a paused one too; without a track the
    // device name stands alone.
    if (presentation.nowPlaying())
        return QStringLiteral("Playing on ") + output->deviceName;
    return output->deviceName;
}

} // namespace LiveMediaText
