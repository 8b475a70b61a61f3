#include "LiveActivityStore.h"

#include "HeadphoneClassifier.h"
#include "NowPlayingPresentationPolicy.h"

#include "platform/Clock.h"
#include "utilities/PropertyAssign.h"

LiveActivityStore::LiveActivityStore(const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{ }

HeadphonesState LiveActivityStore::unavailableHeadphones()
{
    return HeadphoneClassifier::state(AudioOutputState::unavailable());
}

void LiveActivityStore::setActivities(const QList<LiveActivity>& value)
{
    assignProperty(this, m_activities, value, &LiveActivityStore::activitiesChanged);
}

void LiveActivityStore::setNowPlayingState(const std::optional<NowPlayingState>& value)
{
    assignProperty(this, m_nowPlayingState, value, &LiveActivityStore::nowPlayingStateChanged);
}

void LiveActivityStore::setNowPlayingStatus(NowPlayingAvailabilityStatus value)
{
    assignProperty(this, m_nowPlayingStatus, value, &LiveActivityStore::nowPlayingStatusChanged);
}

void LiveActivityStore::setAudioOutputState(const AudioOutputState& value)
{
    assignProperty(this, m_audioOutputState, value, &LiveActivityStore::audioOutputStateChanged);
}

void LiveActivityStore::setHeadphonesState(const HeadphonesState& value)
{
    assignProperty(this, m_headphonesState, value, &LiveActivityStore::headphonesStateChanged);
}

void LiveActivityStore::setLastMediaRefresh(const std::optional<QDateTime>& value)
{
    assignProperty(this, m_lastMediaRefresh, value, &LiveActivityStore::lastMediaRefreshChanged);
}

void LiveActivityStore::setMediaErrorMessage(const std::optional<QString>& value)
{
    assignProperty(this, m_mediaErrorMessage, value, &LiveActivityStore::mediaErrorMessageChanged);
}

void LiveActivityStore::clearMediaPresentation()
{
    setNowPlayingState(std::nullopt);
    setNowPlayingStatus(NowPlayingAvailabilityStatus::NothingPlaying);
    setAudioOutputState(AudioOutputState::unavailable());
    setHeadphonesState(unavailableHeadphones());
    setMediaErrorMessage(std::nullopt);
    setLastMediaRefresh(m_clock.now());
}

void LiveActivityStore::updateAudioOutput(const AudioOutputState& output)
{
    setAudioOutputState(output);
    setHeadphonesState(HeadphoneClassifier::state(output));
    setLastMediaRefresh(m_clock.now());
    setMediaErrorMessage(std::nullopt);
}

NowPlayingAvailabilityStatus LiveActivityStore::resolvedNowPlayingStatus(const NowPlayingRefreshResult& result) const
{
    if (!result.state && result.status == NowPlayingAvailabilityStatus::NothingPlaying && m_nowPlayingState)
        return NowPlayingAvailabilityStatus::Available;
    return result.status;
}

NowPlayingState LiveActivityStore::resolvedNowPlayingState(const NowPlayingState& incoming) const
{
    if (!m_nowPlayingState) {
        NowPlayingState state = incoming;
        if (state.artworkData)
            state.artworkTrackID = state.id;
        return state;
    }
    NowPlayingState merged = m_nowPlayingState->merged(incoming);
    if (incoming.artworkData && (!merged.artworkData || *merged.artworkData != *incoming.artworkData))
        merged.artworkTrackID = incoming.id;
    return merged;
}

bool LiveActivityStore::publishNowPlayingStateIfNeeded(const NowPlayingState& incoming)
{
    const NowPlayingState resolved = resolvedNowPlayingState(incoming);
    if (m_nowPlayingState && *m_nowPlayingState == resolved)
        return false;
    setNowPlayingState(resolved);
    return true;
}

void LiveActivityStore::applyNowPlayingSnapshot(const NowPlayingState& snapshot)
{
    if (!m_nowPlayingState) {
        setNowPlayingState(snapshot);
        return;
    }
    const NowPlayingState merged = m_nowPlayingState->merged(snapshot);
    if (merged != *m_nowPlayingState)
        setNowPlayingState(merged);
}

std::optional<QString> LiveActivityStore::errorFor(const NowPlayingRefreshResult& result) const
{
    if (result.status == NowPlayingAvailabilityStatus::ProviderUnreachable)
        return NowPlayingAvailability::displayText(NowPlayingAvailabilityStatus::ProviderUnreachable);
    return std::nullopt;
}

void LiveActivityStore::updateNowPlaying(const NowPlayingRefreshResult& result)
{
    if (result.preservesExistingState && result.state) {
        if (m_nowPlayingState && *m_nowPlayingState == *result.state) {
            setNowPlayingStatus(resolvedNowPlayingStatus(result));
            setLastMediaRefresh(m_clock.now());
            return;
        }
        setNowPlayingState(result.state);
    } else if (!result.preservesExistingState) {
        if (result.state)
            publishNowPlayingStateIfNeeded(*result.state);
        else if (NowPlayingPresentationPolicy::shouldClearNowPlaying(result, m_nowPlayingState))
            setNowPlayingState(std::nullopt);
    }
    setNowPlayingStatus(resolvedNowPlayingStatus(result));
    setLastMediaRefresh(m_clock.now());
    setMediaErrorMessage(errorFor(result));
}

void LiveActivityStore::mergeNowPlayingSnapshot(const NowPlayingRefreshResult& result)
{
    if (result.preservesExistingState) {
        if (result.state)
            applyNowPlayingSnapshot(*result.state);
        setNowPlayingStatus(result.status);
        setLastMediaRefresh(m_clock.now());
        return;
    }
    if (!result.state) {
        if (NowPlayingPresentationPolicy::shouldClearNowPlaying(result, m_nowPlayingState))
            setNowPlayingState(std::nullopt);
        setNowPlayingStatus(resolvedNowPlayingStatus(result));
        setLastMediaRefresh(m_clock.now());
        setMediaErrorMessage(errorFor(result));
        return;
    }
    applyNowPlayingSnapshot(*result.state);
    setNowPlayingStatus(m_nowPlayingState ? resolvedNowPlayingStatus(result) : NowPlayingAvailabilityStatus::NothingPlaying);
    setLastMediaRefresh(m_clock.now());
    setMediaErrorMessage(std::nullopt);
}

void LiveActivityStore::updateNowPlaying(const std::optional<NowPlayingState>& state)
{
    if (!state) {
        setNowPlayingState(std::nullopt);
        setNowPlayingStatus(NowPlayingAvailabilityStatus::NothingPlaying);
        setLastMediaRefresh(m_clock.now());
        setMediaErrorMessage(std::nullopt);
        return;
    }
    if (publishNowPlayingStateIfNeeded(*state)) {
        setNowPlayingStatus(NowPlayingAvailabilityStatus::Available);
        setLastMediaRefresh(m_clock.now());
        setMediaErrorMessage(std::nullopt);
    }
}
