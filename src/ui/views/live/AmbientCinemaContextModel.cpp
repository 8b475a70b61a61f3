/*
 * Turns the store's track, the settings and the decoded cover into one context value and announces
 * it when it differs from the one held. Both setters connect their source's change signals to
 * resolve() and then call it, so a swapped source takes effect at once. resolve() reads its inputs
 * afresh and carries over only the last context and its cover's key.
 */
#include "AmbientCinemaContextModel.h"

#include "core/SettingsStore.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/NowPlayingArtworkDecodeCache.h"
#include "utilities/SignalRewire.h"

AmbientCinemaContextModel::AmbientCinemaContextModel(QObject* parent)
    : QObject(parent)
{
}

void AmbientCinemaContextModel::setStore(LiveActivityStore* store)
{
    if (m_store == store)
        return;
    // Without this a replaced store that lives on would keep triggering resolve().
    disconnect(m_storeConnection);
    m_store = store;
    if (store)
        m_storeConnection = connect(store, &LiveActivityStore::nowPlayingStateChanged, this, &AmbientCinemaContextModel::resolve);
    emit storeChanged();
    resolve();
}

void AmbientCinemaContextModel::setSettings(SettingsStore* settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    rewireSignals(m_settingsConnections, settings, {&SettingsStore::nowPlayingIntegrationEnabledChanged, &SettingsStore::calendarIntegrationEnabledChanged, &SettingsStore::showsTasksInLiveChanged}, this, &AmbientCinemaContextModel::resolve);
    emit settingsChanged();
    resolve();
}

void AmbientCinemaContextModel::resolve()
{
    // Without a settings object, now playing counts as enabled and the sections keep their
    // defaults.
    const bool enabled = !m_settings || m_settings->nowPlayingIntegrationEnabled();
    const LiveVisibleSections sections = m_settings ? m_settings->liveVisibleSections() : LiveVisibleSections();
    const std::optional<NowPlayingState> state = m_store ? m_store->nowPlayingState() : std::nullopt;
    QImage decoded;
    if (enabled && state && state->artworkData)
        decoded = NowPlayingArtworkDecodeCache::shared().image(*state->artworkData, AmbientCinemaPaletteExtractor::decodeEdge);
    // A light refresh moves the track's clock, not its cover: the same decoded cover's palette is
    // the one held already (extracting it reads every pixel, at every refresh).
    const bool sameCover = !decoded.isNull() && decoded.cacheKey() == m_paletteImageKey;
    const AmbientCinemaContext next =
        AmbientCinemaContext::resolved(enabled, state, sections, &decoded, sameCover ? m_context.palette : std::nullopt);
    // Stored before the equality return: a new cover that gives an equal context must still become
    // the key, or later refreshes would not recognise it.
    m_paletteImageKey = decoded.isNull() ? 0 : decoded.cacheKey();
    if (next == m_context)
        return;
    m_context = next;
    emit contextChanged();
}
