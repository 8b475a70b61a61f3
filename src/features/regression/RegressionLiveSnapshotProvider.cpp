/*
 * Works out the Live fields afresh from the settings and the live store on each call. The visible
 * sections come first, because they decide which heights are written and feed both the ambient
 * context and the budget. The ambient context precedes the budget, which takes its activity as an
 * input. Fields of a hidden section are not touched, so they stay absent in a fresh record.
 */
#include "RegressionLiveSnapshotProvider.h"

#include "core/SettingsStore.h"
#include "features/media/AmbientCinemaPalette.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/LiveLayoutBudget.h"
#include "features/media/LiveLayoutPolicy.h"
#include "features/media/NowPlayingArtworkDecodeCache.h"

RegressionLiveSnapshotProvider::RegressionLiveSnapshotProvider(const SettingsStore& settings, LiveActivityStore& store,
                                                               std::function<double()> contentHeight)
    : m_settings(settings)
    , m_store(&store)
    , m_contentHeight(std::move(contentHeight))
{
}

void RegressionLiveSnapshotProvider::fill(RegressionSnapshot& snapshot, const RegressionPublishContext&) const
{
    const LiveVisibleSections sections = LiveLayoutPolicy::visibleSections(m_settings);
    QStringList names;
    if (sections.showsCalendar)
        names << QStringLiteral("calendar");
    if (sections.showsMedia)
        names << QStringLiteral("media");
    if (sections.showsTasks)
        names << QStringLiteral("tasks");
    // The order is fixed: calendar and tasks without media give "calendar,tasks", and no section
    // at all gives an empty text, not an absent field.
    snapshot.liveVisibleSections = names.join(QLatin1Char(','));
    // The ambient context, resolved as the Live views and the shell resolve it (the cover decoded
    // once, through the shared cache); its activity is the budget's cinema preference.
    const std::optional<NowPlayingState> state = m_store ? m_store->nowPlayingState() : std::nullopt;
    QImage cover;
    // The checks run left to right, so the artwork is read only when a track and its data exist.
    // In the other cases a null image goes into the context.
    if (m_settings.nowPlayingIntegrationEnabled() && state && state->artworkData)
        cover = NowPlayingArtworkDecodeCache::shared().image(*state->artworkData, AmbientCinemaPaletteExtractor::decodeEdge);
    const AmbientCinemaContext cinema =
        AmbientCinemaContext::resolved(m_settings.nowPlayingIntegrationEnabled(), state, sections, &cover);
    snapshot.liveAmbientCinemaActive = cinema.isActive();
    snapshot.liveAmbientCinemaPresentation = AmbientCinemaPresentationResolver::rawValue(cinema.presentation);
    // Without a height source the budget is computed for a content height of 0.
    const LiveLayoutBudget budget{sections, m_contentHeight ? m_contentHeight() : 0, cinema.isActive()};
    if (sections.showsCalendar)
        snapshot.liveCalendarHeight = budget.calendarHeight();
    if (sections.showsMedia)
        snapshot.liveMediaHeight = budget.mediaHeight();
    if (sections.showsTasks)
        snapshot.liveTasksHeight = budget.resolvedTasksHeight(0);
    // When the budget has no media metrics, both fields stay absent rather than false.
    if (const std::optional<LiveMediaLayoutMetrics> metrics = budget.mediaLayoutMetrics()) {
        snapshot.liveMediaBodyContentFits = metrics->bodyContentFits();
        snapshot.liveMediaUsesFooterProgress = metrics->density != LiveMediaLayoutMetrics::Density::Compact
                                               && metrics->footerBandHeight() > 0;
    }
    // The name comes from the headphone state, not from the audio output state.
    if (sections.showsMedia && m_store)
        snapshot.liveOutputDeviceName = m_store->headphonesState().deviceName;
}
