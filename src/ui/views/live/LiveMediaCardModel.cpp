/*
 * Turns the media store's state, the settings, the panel's reveal latches and the card's own
 * inputs into one set of display values. The setters drop a value already held, store a new one,
 * emit its signal and then recompute; the clock refreshes the progress alone. Recomputing builds a
 * fresh Values without touching the old one, then hands it over field by field, each with its
 * signal. Store signals take a longer path, which also writes the reveal state back to the panel
 * model when a tracked input has changed. The panel's own signals lead to recompute and not to
 * that sync, so the cycle ends there.
 */
#include "LiveMediaCardModel.h"

#include "components/IslandSystemColor.h"
#include "core/SettingsStore.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/LiveLayoutBudget.h"
#include "features/notch/NotchPanelModel.h"
#include "utilities/SignalRewire.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>

using Density = LiveMediaLayoutMetrics::Density;

namespace {

// Keeps NaN and infinities out of the stored heights. NaN is unequal to itself, so a stored NaN
// would defeat the setters' equality check and emit on each call.
double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

LiveMediaCardModel::LiveMediaCardModel(QObject* parent)
    : QObject(parent)
{
    // Fills the values without emitting, so the getters agree with each other before any setter
    // has run. With no store, settings or panel, both integrations count as enabled and the status
    // is NothingPlaying.
    m_values = computeValues();
}

void LiveMediaCardModel::setStore(LiveActivityStore* store)
{
    if (m_store == store)
        return;
    m_store = store;
    // These signals go to storeDidChange and not straight to recompute, because a new track,
    // status or artwork may also have to move the panel's reveal state.
    rewireSignals(m_storeConnections, store, {&LiveActivityStore::nowPlayingStateChanged, &LiveActivityStore::nowPlayingStatusChanged, &LiveActivityStore::headphonesStateChanged}, this, &LiveMediaCardModel::storeDidChange);
    emit storeChanged();
    // Called by hand because the new store may already hold a track and need not signal it again.
    storeDidChange();
}

void LiveMediaCardModel::setSettings(SettingsStore* settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    // The calendar and task switches matter to a media card too: placement takes the visible
    // sections from the settings, and the card's density and height follow from them.
    rewireSignals(m_settingsConnections, settings, {&SettingsStore::nowPlayingIntegrationEnabledChanged, &SettingsStore::audioOutputIntegrationEnabledChanged, &SettingsStore::calendarIntegrationEnabledChanged, &SettingsStore::showsTasksInLiveChanged}, this, &LiveMediaCardModel::recompute);
    emit settingsChanged();
    recompute();
}

void LiveMediaCardModel::setPanelModel(NotchPanelModel* model)
{
    if (m_panelModel == model)
        return;
    m_panelModel = model;
    // Wired to recompute, not to storeDidChange: syncMediaRevealPresence writes to this same
    // model, and its signals would otherwise lead back towards the sync while it is still running.
    rewireSignals(m_panelConnections, model, {&NotchPanelModel::liveMediaHasRevealedPresenceChanged, &NotchPanelModel::liveMediaPresenceRevealLatchedChanged, &NotchPanelModel::liveMediaArtworkDisplayLatchedChanged}, this, &LiveMediaCardModel::recompute);
    emit panelModelChanged();
    recompute();
}

void LiveMediaCardModel::setDensity(int density)
{
    // Clamped before the comparison, so 7 on a card already at 2 emits nothing. The range also
    // bounds the value that placement later casts to Density.
    density = std::clamp(density, 0, 2);
    if (m_density == density)
        return;
    m_density = density;
    emit densityChanged();
    recompute();
}

void LiveMediaCardModel::setCardHeight(double height)
{
    // A height that is not finite becomes 0, which computeValues reads as no explicit height. A
    // negative height is kept as given but is read the same way.
    height = finiteOr(height, 0);
    if (m_cardHeight == height)
        return;
    m_cardHeight = height;
    emit cardHeightChanged();
    recompute();
}

void LiveMediaCardModel::setIsSoloCard(bool value)
{
    if (m_isSoloCard == value)
        return;
    m_isSoloCard = value;
    emit isSoloCardChanged();
    recompute();
}

void LiveMediaCardModel::setIsSectionRevealed(bool value)
{
    if (m_isSectionRevealed == value)
        return;
    m_isSectionRevealed = value;
    emit isSectionRevealedChanged();
    recompute();
    // The revealed flag is part of SeenInputs, so a flip counts as a change and runs the sync.
    // That matters on opening: while the section was hidden, the sync left the panel model alone.
    storeDidChange();
}

void LiveMediaCardModel::setSuppressRevealMotion(bool value)
{
    if (m_suppressRevealMotion == value)
        return;
    m_suppressRevealMotion = value;
    emit suppressRevealMotionChanged();
    recompute();
}

void LiveMediaCardModel::setAvailableHeight(double height)
{
    // Zero stands for no known height and makes placement fall back to the values set on the card;
    // -20 and NaN both end up there.
    height = std::max(finiteOr(height, 0), 0.0);
    if (m_availableHeight == height)
        return;
    m_availableHeight = height;
    emit availableHeightChanged();
    recompute();
}

void LiveMediaCardModel::setNow(const QDateTime& now)
{
    if (m_now == now)
        return;
    m_now = now;
    emit nowChanged();
    // No field of Values depends on the clock, so a tick skips computeValues and updates just the
    // progress and its two texts.
    recomputeProgress();
}

void LiveMediaCardModel::setCinemaIsActive(bool value)
{
    if (m_cinemaIsActive == value)
        return;
    m_cinemaIsActive = value;
    emit cinemaIsActiveChanged();
    recompute();
}

void LiveMediaCardModel::setCinemaUsesHero(bool value)
{
    if (m_cinemaUsesHero == value)
        return;
    m_cinemaUsesHero = value;
    emit cinemaUsesHeroChanged();
    recompute();
}

// Built anew on each call from the store and the settings. Missing settings count as both
// integrations enabled; a missing store counts as no track and no output.
LiveMediaPresentationState LiveMediaCardModel::presentation() const
{
    const bool nowPlayingEnabled = !m_settings || m_settings->nowPlayingIntegrationEnabled();
    const bool outputEnabled = !m_settings || m_settings->audioOutputIntegrationEnabled();
    if (!m_store)
        return LiveMediaPresentationState::make(std::nullopt, std::nullopt, nowPlayingEnabled, outputEnabled);
    return LiveMediaPresentationState::make(m_store->nowPlayingState(), m_store->headphonesState(), nowPlayingEnabled,
                                            outputEnabled);
}

LiveMediaCardModel::Placement LiveMediaCardModel::placement() const
{
    // The three results come from one source, never a mix. With settings and a positive available
    // height the budget decides them, and the density, card height and solo flag set on the card
    // are ignored; otherwise those three are used as they stand.
    if (m_availableHeight > 0 && m_settings) {
        LiveLayoutBudget budget;
        budget.sections = m_settings->liveVisibleSections();
        budget.availableHeight = m_availableHeight;
        return {budget.mediaDensity(), budget.mediaHeight(), budget.sections.isSoloMedia()};
    }
    return {Density(m_density), m_cardHeight, m_isSoloCard};
}

// Reads members and emits nothing, so recompute can compare the result with the old values first.
// The order of the lines counts: later fields build on earlier ones, as the cinema flag does on
// showsPlayingContent.
LiveMediaCardModel::Values LiveMediaCardModel::computeValues() const
{
    Values v;
    const bool nowPlayingEnabled = !m_settings || m_settings->nowPlayingIntegrationEnabled();
    const NowPlayingAvailabilityStatus status = m_store ? m_store->nowPlayingStatus() : NowPlayingAvailabilityStatus::NothingPlaying;
    // Kept in a local for the whole method, because `state` below may refer into it.
    const LiveMediaPresentationState presented = presentation();
    const std::optional<NowPlayingState>& state = presented.nowPlaying();
    const bool hasRevealedPresence = m_panelModel && m_panelModel->liveMediaHasRevealedPresence();
    const bool presenceLatched = m_panelModel && m_panelModel->liveMediaPresenceRevealLatched();
    const Placement place = placement();

    const LiveMediaSurfaceMode mode = LiveMediaSurfaceModes::resolved(nowPlayingEnabled, state, status);
    v.layoutDensity = int(place.density);
    v.surfaceMode = int(mode);
    v.showsKnownTrackMetadata = state.has_value();
    v.warmCacheReadyToShow = LiveMediaRevealPolicy::warmCacheReadyToShow(m_isSectionRevealed, state, nowPlayingEnabled);
    // Either source is enough. Without a panel model the warm cache is the only way for playing
    // content to show.
    const bool presence = hasRevealedPresence || v.warmCacheReadyToShow;
    // True only with a track present. The artwork and provider icon lines further down rely on
    // this when they read `state` without a check of their own.
    v.showsPlayingContent = state.has_value() && presence;
    v.showsActivePlayback = v.showsPlayingContent && presented.isPlaying();
    v.isPlaying = presented.isPlaying();
    // The texts read the presentation itself: a known track is named before its playing content shows.
    v.title = LiveMediaText::title(presented, status, nowPlayingEnabled);
    v.subtitle = LiveMediaText::subtitle(presented, status, nowPlayingEnabled);
    v.usesPanelMediaChrome = !place.isSoloCard;
    v.usesCinemaPresentation = m_cinemaIsActive && v.showsPlayingContent && state
                               && LiveMediaRevealPolicy::isReadyForArtworkReveal(*state, nowPlayingEnabled);
    const bool usesCinema = v.usesCinemaPresentation;
    // The idle and loading layouts and the centred body all need a solo card with no known track.
    // The centred body excludes the idle layout but can be true together with the loading one.
    v.usesSoloIdleLayout = place.isSoloCard && LiveMediaSurfaceModes::isIdleConfirmed(mode) && !usesCinema
                           && !v.showsKnownTrackMetadata;
    v.usesSoloLoadingLayout = place.isSoloCard && LiveMediaSurfaceModes::isIdleLoading(mode) && !v.showsKnownTrackMetadata;
    v.centresBody = place.isSoloCard && !v.usesSoloIdleLayout && !v.showsPlayingContent && !v.showsKnownTrackMetadata;
    v.shouldHoldMediaSectionHidden = LiveMediaRevealPolicy::shouldHoldSectionHidden(m_isSectionRevealed, nowPlayingEnabled,
                                                                                    state, status, presence);
    // A latched presence turns both animations off. Beyond that they differ: the suppress flag
    // stops only the section's reveal, and a warm cache stops only the body's.
    v.animatesSectionReveal = !m_suppressRevealMotion && !presenceLatched;
    v.animatesBodyPresence = !v.warmCacheReadyToShow && !presenceLatched;

    const std::optional<HeadphonesState> output = presented.visibleOutput();
    v.mediaAccent = !output                                             ? IslandSystemColor::cyan()
                    : output->kind == HeadphonesState::Kind::Headphones ? IslandSystemColor::mint()
                                                                        : IslandSystemColor::blue();
    // Active playback overrides the output's colour: with headphones connected the header is cyan
    // while a track plays and mint once it is paused.
    v.headerAccent = v.showsActivePlayback ? IslandSystemColor::cyan() : v.mediaAccent;
    // Every provider other than Spotify is worded as Music.
    v.openProviderHelp = state ? QStringLiteral("Open ") + (state->provider == NowPlayingProvider::Spotify ? QStringLiteral("Spotify") : QStringLiteral("Music"))
                               : QString();
    v.canOpenProviderApp = presented.canOpenProviderApp();

    // The larger chrome, 22 high with radius 11, is left to a solo card outside its idle layout; a
    // card that shares the panel gets 17 and 8.
    v.usesCompactOutputChrome = v.usesPanelMediaChrome || v.usesSoloIdleLayout;
    v.outputChromeHeight = v.usesCompactOutputChrome ? 17 : 22;
    v.outputChromeCornerRadius = v.usesCompactOutputChrome ? 8 : 11;
    v.hasVisibleOutput = output.has_value();
    // `v` starts out fresh, so when the output goes away its icon, volume, battery and label fall
    // back to their defaults instead of keeping the last device's texts.
    if (output) {
        v.outputIcon = output->kind == HeadphonesState::Kind::Headphones ? QStringLiteral("headphones")
                       : output->kind == HeadphonesState::Kind::Speakers ? QStringLiteral("speaker.wave.2.fill")
                                                                         : QStringLiteral("speaker.slash.fill");
        v.outputVolumeText = MediaProgressFormatter::volumePercent(output->volume);
        // The battery shows for headphones only. The clamp is wide: 130 is passed on as 130, while
        // 5000 is cut to 1000.
        if (output->kind == HeadphonesState::Kind::Headphones && output->batteryPercent)
            v.outputBatteryText = QLocale().toString(std::clamp(*output->batteryPercent, -1000, 1000)) + QLatin1Char('%');
        // The caption needs both playing content and the larger chrome; in other cases, or when
        // there is no caption, the device's name stands in.
        v.outputLabel = v.showsPlayingContent && !v.usesCompactOutputChrome
                            ? LiveMediaText::outputCaption(presented).value_or(output->deviceName)
                            : output->deviceName;
    }

    // Infinity would pass the test for more than 0, so isfinite is what keeps an endless duration
    // from getting a progress bar.
    v.hasTrackProgress = state && std::isfinite(state->duration) && state->duration > 0;
    // The compact layout shows the progress in the control row; only the others have the band.
    v.showsProgressFooter = v.hasTrackProgress && v.showsPlayingContent && place.density != Density::Compact;
    v.canControl = state && state->capabilities.supportsPlaybackControls;
    // Only a track that refuses control dims the buttons. With no track they stay at full opacity,
    // although canControl is false.
    v.controlsOpacity = state && !state->capabilities.supportsPlaybackControls ? 0.38 : 1;
    v.playPauseSymbol = presented.isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
    v.controlSpacing = place.density == Density::Compact ? 5 : 8;
    // Joins the track's id and a hash of the picture's bytes, so new artwork for the same track
    // also changes the identity: id "a1" with hash 255 gives "a1:ff". It stays empty without
    // playing content or artwork.
    if (v.showsPlayingContent && state->artworkData)
        v.artworkIdentity = state->id + QLatin1Char(':') + QString::number(qHash(*state->artworkData), 16);
    v.hasProviderIcon = v.showsPlayingContent && state->providerIconData.has_value();
    // Artwork counts as stale when it is labelled with another track's id, and also when it
    // carries no track id at all.
    v.artworkIsStale = state && state->artworkData && state->artworkTrackID != std::optional<QString>(state->id);
    v.usesCompactArtworkGlow = !place.isSoloCard && place.density == Density::Compact;

    LiveMediaLayoutMetrics metrics;
    metrics.density = place.density;
    // A Duo card that shares the panel is measured as if it had progress even when its track has
    // no duration, so its measures do not shift between such tracks.
    metrics.hasProgress = v.hasTrackProgress || (v.usesPanelMediaChrome && place.density == Density::Duo);
    metrics.explicitCardHeight = place.cardHeight > 0 ? std::optional<double>(place.cardHeight) : std::nullopt;
    metrics.isSoloCard = place.isSoloCard;
    v.panelHeaderBodySpacing = v.usesPanelMediaChrome ? 8 : v.usesSoloIdleLayout ? 6
                                                                                 : metrics.headerBodySpacing();
    v.cardHeightValue = metrics.cardHeight();
    // The floor of 1 keeps the play region's height positive when the metrics leave no room for
    // the body.
    v.playRegionHeight = std::max(metrics.layoutBodySlotHeight(), 1.0);
    v.footerBandHeight = metrics.footerBandHeight();
    v.progressTopSpacing = metrics.progressTopSpacing();
    // Compact and Duo take scaled control sizes, Spacious the plain ones. Compact artwork never
    // goes below 32, and Duo's spacing shrinks with its content: a scale of 0.75 turns 12 into 9.
    switch (place.density) {
    case Density::Compact:
        v.artworkSize = std::max(metrics.artworkSize(), 32.0);
        v.bodySpacing = 8;
        v.controlWidth = metrics.scaledCompactControlWidth();
        v.controlHeight = metrics.scaledCompactControlHeight();
        v.controlIconSize = metrics.scaledCompactControlIconSize();
        break;
    case Density::Duo:
        v.artworkSize = metrics.artworkSize();
        v.bodySpacing = 12 * metrics.duoPanelContentScale();
        v.controlWidth = metrics.scaledDuoControlWidth();
        v.controlHeight = metrics.scaledDuoControlHeight();
        v.controlIconSize = metrics.scaledDuoControlIconSize();
        break;
    case Density::Spacious:
        v.artworkSize = metrics.artworkSize();
        v.bodySpacing = 14;
        v.controlWidth = metrics.controlWidth();
        v.controlHeight = metrics.controlHeight();
        v.controlIconSize = metrics.controlIconSize();
        break;
    }
    v.cinemaCardCornerRadius = m_cinemaUsesHero ? 18 : 16;
    // The clip is 14 outside cinema; in cinema it follows the cinema radius, 18 with the hero and
    // 16 without.
    v.cardClipCornerRadius = usesCinema ? v.cinemaCardCornerRadius : 14;
    v.panelHeaderHeight = v.usesSoloIdleLayout ? 17 : metrics.headerHeight();
    v.headerTitle = !usesCinema && v.showsPlayingContent ? QStringLiteral("Now playing") : QStringLiteral("NOW PLAYING");
    v.cardPadding = metrics.cardPadding();
    v.artworkCornerRadius = place.density == Density::Spacious ? 12 : place.density == Density::Duo ? 9
                                                                                                    : 6;
    v.artworkGlowInset = place.isSoloCard ? 7 : place.density == Density::Compact ? 2
                                                                                  : 1;
    v.isHeroArtwork = metrics.usesSoloTypography() && state.has_value();
    const bool artworkLatched = m_panelModel && m_panelModel->liveMediaArtworkDisplayLatched();
    // The latch holds back the loading look only while the track still has artwork. If the artwork
    // goes missing in Track mode, the placeholder loads again even with the latch set.
    v.artworkPlaceholderLoading = !(artworkLatched && state && state->artworkData)
                                  && (mode == LiveMediaSurfaceMode::Checking || mode == LiveMediaSurfaceMode::Track);
    v.titleRowHeight = metrics.scaledCompactTitleLineHeight();
    v.progressRowHeight = metrics.scaledCompactProgressRowHeight();
    return v;
}

void LiveMediaCardModel::recompute()
{
    const Values next = computeValues();
    // Progress is not part of Values, so it is refreshed even when nothing else differs, as after
    // a seek within the same track.
    if (next == m_values) {
        recomputeProgress();
        return;
    }
    // A field of Values missing from this list would keep its old value, and its signal would
    // never be sent. Fields are handed over one at a time, so a handler run by an early signal can
    // still read old values for fields further down.
    assign(m_values.layoutDensity, next.layoutDensity, &LiveMediaCardModel::layoutDensityChanged);
    assign(m_values.surfaceMode, next.surfaceMode, &LiveMediaCardModel::surfaceModeChanged);
    assign(m_values.showsKnownTrackMetadata, next.showsKnownTrackMetadata, &LiveMediaCardModel::showsKnownTrackMetadataChanged);
    assign(m_values.warmCacheReadyToShow, next.warmCacheReadyToShow, &LiveMediaCardModel::warmCacheReadyToShowChanged);
    assign(m_values.showsPlayingContent, next.showsPlayingContent, &LiveMediaCardModel::showsPlayingContentChanged);
    assign(m_values.showsActivePlayback, next.showsActivePlayback, &LiveMediaCardModel::showsActivePlaybackChanged);
    assign(m_values.isPlaying, next.isPlaying, &LiveMediaCardModel::isPlayingChanged);
    assign(m_values.title, next.title, &LiveMediaCardModel::titleChanged);
    assign(m_values.subtitle, next.subtitle, &LiveMediaCardModel::subtitleChanged);
    assign(m_values.usesPanelMediaChrome, next.usesPanelMediaChrome, &LiveMediaCardModel::usesPanelMediaChromeChanged);
    assign(m_values.usesSoloIdleLayout, next.usesSoloIdleLayout, &LiveMediaCardModel::usesSoloIdleLayoutChanged);
    assign(m_values.usesSoloLoadingLayout, next.usesSoloLoadingLayout, &LiveMediaCardModel::usesSoloLoadingLayoutChanged);
    assign(m_values.centresBody, next.centresBody, &LiveMediaCardModel::centresBodyChanged);
    assign(m_values.shouldHoldMediaSectionHidden, next.shouldHoldMediaSectionHidden, &LiveMediaCardModel::shouldHoldMediaSectionHiddenChanged);
    assign(m_values.animatesSectionReveal, next.animatesSectionReveal, &LiveMediaCardModel::animatesSectionRevealChanged);
    assign(m_values.animatesBodyPresence, next.animatesBodyPresence, &LiveMediaCardModel::animatesBodyPresenceChanged);
    assign(m_values.mediaAccent, next.mediaAccent, &LiveMediaCardModel::mediaAccentChanged);
    assign(m_values.headerAccent, next.headerAccent, &LiveMediaCardModel::headerAccentChanged);
    assign(m_values.openProviderHelp, next.openProviderHelp, &LiveMediaCardModel::openProviderHelpChanged);
    assign(m_values.canOpenProviderApp, next.canOpenProviderApp, &LiveMediaCardModel::canOpenProviderAppChanged);
    assign(m_values.hasVisibleOutput, next.hasVisibleOutput, &LiveMediaCardModel::hasVisibleOutputChanged);
    assign(m_values.outputLabel, next.outputLabel, &LiveMediaCardModel::outputLabelChanged);
    assign(m_values.outputIcon, next.outputIcon, &LiveMediaCardModel::outputIconChanged);
    assign(m_values.outputVolumeText, next.outputVolumeText, &LiveMediaCardModel::outputVolumeTextChanged);
    assign(m_values.outputBatteryText, next.outputBatteryText, &LiveMediaCardModel::outputBatteryTextChanged);
    assign(m_values.usesCompactOutputChrome, next.usesCompactOutputChrome, &LiveMediaCardModel::usesCompactOutputChromeChanged);
    assign(m_values.outputChromeHeight, next.outputChromeHeight, &LiveMediaCardModel::outputChromeHeightChanged);
    assign(m_values.outputChromeCornerRadius, next.outputChromeCornerRadius, &LiveMediaCardModel::outputChromeCornerRadiusChanged);
    assign(m_values.hasTrackProgress, next.hasTrackProgress, &LiveMediaCardModel::hasTrackProgressChanged);
    assign(m_values.showsProgressFooter, next.showsProgressFooter, &LiveMediaCardModel::showsProgressFooterChanged);
    assign(m_values.canControl, next.canControl, &LiveMediaCardModel::canControlChanged);
    assign(m_values.controlsOpacity, next.controlsOpacity, &LiveMediaCardModel::controlsOpacityChanged);
    assign(m_values.playPauseSymbol, next.playPauseSymbol, &LiveMediaCardModel::playPauseSymbolChanged);
    assign(m_values.controlSpacing, next.controlSpacing, &LiveMediaCardModel::controlSpacingChanged);
    assign(m_values.artworkIdentity, next.artworkIdentity, &LiveMediaCardModel::artworkIdentityChanged);
    assign(m_values.hasProviderIcon, next.hasProviderIcon, &LiveMediaCardModel::hasProviderIconChanged);
    assign(m_values.artworkIsStale, next.artworkIsStale, &LiveMediaCardModel::artworkIsStaleChanged);
    assign(m_values.usesCompactArtworkGlow, next.usesCompactArtworkGlow, &LiveMediaCardModel::usesCompactArtworkGlowChanged);
    assign(m_values.panelHeaderBodySpacing, next.panelHeaderBodySpacing, &LiveMediaCardModel::panelHeaderBodySpacingChanged);
    assign(m_values.cardHeightValue, next.cardHeightValue, &LiveMediaCardModel::cardHeightValueChanged);
    assign(m_values.playRegionHeight, next.playRegionHeight, &LiveMediaCardModel::playRegionHeightChanged);
    assign(m_values.footerBandHeight, next.footerBandHeight, &LiveMediaCardModel::footerBandHeightChanged);
    assign(m_values.progressTopSpacing, next.progressTopSpacing, &LiveMediaCardModel::progressTopSpacingChanged);
    assign(m_values.artworkSize, next.artworkSize, &LiveMediaCardModel::artworkSizeChanged);
    assign(m_values.bodySpacing, next.bodySpacing, &LiveMediaCardModel::bodySpacingChanged);
    assign(m_values.controlWidth, next.controlWidth, &LiveMediaCardModel::controlWidthChanged);
    assign(m_values.controlHeight, next.controlHeight, &LiveMediaCardModel::controlHeightChanged);
    assign(m_values.controlIconSize, next.controlIconSize, &LiveMediaCardModel::controlIconSizeChanged);
    assign(m_values.titleRowHeight, next.titleRowHeight, &LiveMediaCardModel::titleRowHeightChanged);
    assign(m_values.progressRowHeight, next.progressRowHeight, &LiveMediaCardModel::progressRowHeightChanged);
    assign(m_values.usesCinemaPresentation, next.usesCinemaPresentation, &LiveMediaCardModel::usesCinemaPresentationChanged);
    assign(m_values.cinemaCardCornerRadius, next.cinemaCardCornerRadius, &LiveMediaCardModel::cinemaCardCornerRadiusChanged);
    assign(m_values.cardClipCornerRadius, next.cardClipCornerRadius, &LiveMediaCardModel::cardClipCornerRadiusChanged);
    assign(m_values.panelHeaderHeight, next.panelHeaderHeight, &LiveMediaCardModel::panelHeaderHeightChanged);
    assign(m_values.headerTitle, next.headerTitle, &LiveMediaCardModel::headerTitleChanged);
    assign(m_values.cardPadding, next.cardPadding, &LiveMediaCardModel::cardPaddingChanged);
    assign(m_values.artworkCornerRadius, next.artworkCornerRadius, &LiveMediaCardModel::artworkCornerRadiusChanged);
    assign(m_values.artworkGlowInset, next.artworkGlowInset, &LiveMediaCardModel::artworkGlowInsetChanged);
    assign(m_values.isHeroArtwork, next.isHeroArtwork, &LiveMediaCardModel::isHeroArtworkChanged);
    assign(m_values.artworkPlaceholderLoading, next.artworkPlaceholderLoading, &LiveMediaCardModel::artworkPlaceholderLoadingChanged);
    recomputeProgress();
}

void LiveMediaCardModel::recomputeProgress()
{
    const LiveMediaPresentationState presented = presentation();
    const std::optional<NowPlayingState>& state = presented.nowPlaying();
    double progress = 0;
    QString elapsed = QStringLiteral("0:00");
    QString duration = QStringLiteral("0:00");
    if (state) {
        // Without a valid clock the capture time is used, which gives the position as it was when
        // the state was captured.
        const QDateTime now = m_now.isValid() ? m_now : state->capturedAt;
        progress = MediaProgressFormatter::progress(*state, now);
        elapsed = MediaProgressFormatter::timestamp(MediaProgressFormatter::elapsed(*state, now));
        // A NaN, infinite or negative duration is formatted as 0 seconds.
        duration = MediaProgressFormatter::timestamp(std::isfinite(state->duration) ? std::max(state->duration, 0.0) : 0.0);
    }
    assign(m_progress, progress, &LiveMediaCardModel::progressChanged);
    assign(m_elapsedText, elapsed, &LiveMediaCardModel::elapsedTextChanged);
    assign(m_durationText, duration, &LiveMediaCardModel::durationTextChanged);
}

// Collects just what should trigger a sync: the revealed flag, the status, the track's id and its
// artwork. Play and pause, volume and position are left out, so they change the display without
// touching the panel's reveal state.
LiveMediaCardModel::SeenInputs LiveMediaCardModel::currentInputs() const
{
    SeenInputs inputs;
    inputs.isSectionRevealed = m_isSectionRevealed;
    if (m_store) {
        inputs.status = m_store->nowPlayingStatus();
        if (const auto& state = m_store->nowPlayingState()) {
            inputs.trackID = state->id;
            inputs.artworkData = state->artworkData;
        }
    }
    return inputs;
}

void LiveMediaCardModel::storeDidChange()
{
    // Runs before the comparison below, because a change that needs no sync, such as a pause, must
    // still reach the display.
    recompute();
    // The first look is the card's creation (its own sync); later, only a real change syncs.
    const SeenInputs inputs = currentInputs();
    if (!m_seen) {
        m_seen = inputs;
        return;
    }
    if (*m_seen == inputs)
        return;
    m_seen = inputs;
    syncMediaRevealPresence();
}

void LiveMediaCardModel::syncMediaRevealPresence()
{
    // Recorded before the early return, so a direct call counts as the look and a store signal
    // with the same inputs does not sync again. A change skipped while hidden is caught up on
    // reveal, since the flag then differs.
    m_seen = currentInputs();
    if (!m_panelModel || !m_isSectionRevealed)
        return;
    NotchPanelModel& model = *m_panelModel;
    // A copy, so the track read below stays the same even if a handler of the panel's signals
    // changes the store.
    const std::optional<NowPlayingState> state = m_store ? m_store->nowPlayingState() : std::nullopt;
    if (!state) {
        model.setLiveMediaTrackedRevealID(std::nullopt);
        // A latched presence survives the loss of the track, so the section does not drop out in a
        // gap between two tracks. The tracked id is cleared regardless, so even the same track
        // coming back is treated as new.
        if (!model.liveMediaPresenceRevealLatched())
            model.setLiveMediaHasRevealedPresence(false);
        return;
    }
    // On a change from track "a" to "b" the picture of "a" is dropped here, before any artwork of
    // "b" is set below. If "b" has none yet, its later arrival changes SeenInputs and brings the
    // sync back to this method.
    if (model.liveMediaTrackedRevealID() != state->id) {
        model.setLiveMediaTrackedRevealID(state->id);
        if (!model.liveMediaPresenceRevealLatched())
            model.setLiveMediaHasRevealedPresence(false);
        model.setLiveMediaDisplayedArtworkData(std::nullopt);
        model.setLiveMediaArtworkDisplayLatched(false);
    }
    if (!model.liveMediaHasRevealedPresence()) {
        // The latch is set first because each setter can lead straight into recompute. The other
        // way round, the presence would turn true while computeValues still finds the reveal
        // animation allowed.
        model.setLiveMediaPresenceRevealLatched(true);
        model.setLiveMediaHasRevealedPresence(true);
    }
    // With no artwork, the displayed picture and its latch are left as they are, so a track whose
    // artwork briefly disappears keeps the one last shown.
    if (state->artworkData) {
        model.setLiveMediaDisplayedArtworkData(state->artworkData);
        model.setLiveMediaArtworkDisplayLatched(true);
    }
}
