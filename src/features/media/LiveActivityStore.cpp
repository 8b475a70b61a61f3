/*
 * Holds what the live cards show about media and the calendar, each value with its own change
 * signal. Updates come in through the update, merge and clear methods, which work out the new
 * values and pass them to the setters. For now-playing results the track is settled first and the
 * status after it, because the status depends on whether a track is still stored. Refresh times
 * come from the injected clock, except in updateCalendar, which uses the time its caller passes.
 */
#include "LiveActivityStore.h"

#include "HeadphoneClassifier.h"
#include "MediaTrace.h"
#include "NowPlayingPresentationPolicy.h"

#include "features/calendar/CalendarLiveSnapshot.h"
#include "platform/Clock.h"
#include "utilities/PropertyAssign.h"

namespace {
// Dates compare as the same instant only when exactly equal, including their absence.
bool sameInstant(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b)
{
    // Both absent counts as equal, one absent does not. Present dates are compared in milliseconds
    // since the epoch, so the same moment in two time zones is equal.
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->toMSecsSinceEpoch() == b->toMSecsSinceEpoch() && a->isValid() == b->isValid());
}
}

LiveActivityStore::LiveActivityStore(const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{ }

HeadphonesState LiveActivityStore::unavailableHeadphones()
{
    // Goes through the classifier so the texts match those of a real update without a device.
    return HeadphoneClassifier::state(AudioOutputState::unavailable());
}

void LiveActivityStore::setActivities(const QList<LiveActivity>& value)
{
    assignProperty(this, m_activities, value, &LiveActivityStore::activitiesChanged);
}

void LiveActivityStore::setNowPlayingState(const std::optional<NowPlayingState>& value)
{
    // Must run before the assignment, as it compares the new track's id with the stored one; a
    // further update of the same track is not marked.
    if (MediaTrace::enabled() && value && (!m_nowPlayingState || m_nowPlayingState->id != value->id))
        MediaTrace::mark("track-stored");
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

// Resets the track, its status, the output, the headphones and the error, but leaves the
// activities alone. The clearing itself counts as a refresh, so the time is set to now and not
// emptied.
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
    // Derived from the same output as the line above, so the two stored states cannot disagree.
    setHeadphonesState(HeadphoneClassifier::state(output));
    setLastMediaRefresh(m_clock.now());
    setMediaErrorMessage(std::nullopt);
}

// A result that says nothing is playing, without a state, is reported as Available while a track
// is still stored. Call it after the track has been stored or cleared: once cleared, the same
// result gives NothingPlaying.
NowPlayingAvailabilityStatus LiveActivityStore::resolvedNowPlayingStatus(const NowPlayingRefreshResult& result) const
{
    if (!result.state && result.status == NowPlayingAvailabilityStatus::NothingPlaying && m_nowPlayingState)
        return NowPlayingAvailabilityStatus::Available;
    return result.status;
}

// Works out what would be stored, without storing it. With no track stored yet, the incoming state
// is taken whole and its artwork, if present, is tagged with its own id; otherwise the stored
// state is merged with the incoming one.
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

// Returns true only when the resolved state differs from the stored one. The comparison is made
// after merging, so an incoming state that adds nothing new counts as unchanged.
bool LiveActivityStore::publishNowPlayingStateIfNeeded(const NowPlayingState& incoming)
{
    const NowPlayingState resolved = resolvedNowPlayingState(incoming);
    if (m_nowPlayingState && *m_nowPlayingState == resolved)
        return false;
    setNowPlayingState(resolved);
    return true;
}

// Stores the first snapshot as it is and merges later ones into the stored track. Unlike
// resolvedNowPlayingState, it does not set artworkTrackID itself.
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

// Only an unreachable provider yields a message; any other status yields none, which clears an
// earlier message when the caller stores it.
std::optional<QString> LiveActivityStore::errorFor(const NowPlayingRefreshResult& result) const
{
    if (result.status == NowPlayingAvailabilityStatus::ProviderUnreachable)
        return NowPlayingAvailability::displayText(NowPlayingAvailabilityStatus::ProviderUnreachable);
    return std::nullopt;
}

void LiveActivityStore::updateNowPlaying(const NowPlayingRefreshResult& result)
{
    // A preserving result that carries a state replaces the stored track whole, without merging.
    // If it equals the stored one, only the status and the refresh time are updated and the error
    // message stays as it was.
    if (result.preservesExistingState && result.state) {
        if (m_nowPlayingState && *m_nowPlayingState == *result.state) {
            setNowPlayingStatus(resolvedNowPlayingStatus(result));
            setLastMediaRefresh(m_clock.now());
            return;
        }
        // A preserving result without a state matches neither branch, so the stored track stays
        // and only the status, time and error below are updated.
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

// Counterpart of updateNowPlaying that merges a state even when the result is a preserving one. In
// that case the status is taken as given, without resolvedNowPlayingStatus, and the error message
// is not touched.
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
        // Read after the possible clearing above, so a track that the policy kept still shows as
        // Available.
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
    // An unchanged state leaves the status, refresh time and error message as they are; only a
    // real change updates them.
    if (publishNowPlayingStateIfNeeded(*state)) {
        setNowPlayingStatus(NowPlayingAvailabilityStatus::Available);
        setLastMediaRefresh(m_clock.now());
        setMediaErrorMessage(std::nullopt);
    }
}

// --- Calendar ---

void LiveActivityStore::setCalendarPermissionStatus(CalendarPermissionStatus status)
{
    assignProperty(this, m_calendarPermissionStatus, status, &LiveActivityStore::calendarPermissionStatusChanged);
}

void LiveActivityStore::setCurrentCalendarEvent(const std::optional<CalendarLiveEvent>& event)
{
    assignProperty(this, m_currentCalendarEvent, event, &LiveActivityStore::currentCalendarEventChanged);
}

void LiveActivityStore::setNextCalendarEvent(const std::optional<CalendarLiveEvent>& event)
{
    assignProperty(this, m_nextCalendarEvent, event, &LiveActivityStore::nextCalendarEventChanged);
}

void LiveActivityStore::setLastCalendarRefresh(const std::optional<QDateTime>& at)
{
    // Two refreshes within the same millisecond count as one, and the second emits no signal.
    if (sameInstant(m_lastCalendarRefresh, at))
        return;
    m_lastCalendarRefresh = at;
    emit lastCalendarRefreshChanged();
}

void LiveActivityStore::setCalendarErrorMessage(const std::optional<QString>& message)
{
    assignProperty(this, m_calendarErrorMessage, message, &LiveActivityStore::calendarErrorMessageChanged);
}

void LiveActivityStore::setIsCalendarRequestInFlight(bool inFlight)
{
    assignProperty(this, m_isCalendarRequestInFlight, inFlight, &LiveActivityStore::isCalendarRequestInFlightChanged);
}

// The same now picks the current and next events and becomes the refresh time, so the two agree. A
// successful update also clears the error and ends the request.
void LiveActivityStore::updateCalendar(CalendarPermissionStatus status, const QList<CalendarLiveEvent>& events, const QDateTime& now)
{
    setCalendarPermissionStatus(status);
    const CalendarLiveSnapshot snapshot = CalendarLiveSnapshot::make(events, now);
    setCurrentCalendarEvent(snapshot.currentEvent);
    setNextCalendarEvent(snapshot.nextEvent);
    setLastCalendarRefresh(now);
    setCalendarErrorMessage(std::nullopt);
    setIsCalendarRequestInFlight(false);
}

// Drops both events whatever the new status is, and ends the request. The error message is not
// touched.
void LiveActivityStore::updateCalendarPermission(CalendarPermissionStatus status)
{
    setCalendarPermissionStatus(status);
    setCurrentCalendarEvent(std::nullopt);
    setNextCalendarEvent(std::nullopt);
    setLastCalendarRefresh(m_clock.now());
    setIsCalendarRequestInFlight(false);
}

// Drops the events, so none stay on show beside the message, and ends the request. The permission
// status is kept.
void LiveActivityStore::updateCalendarError(const QString& message)
{
    setCalendarErrorMessage(message);
    setCurrentCalendarEvent(std::nullopt);
    setNextCalendarEvent(std::nullopt);
    setLastCalendarRefresh(m_clock.now());
    setIsCalendarRequestInFlight(false);
}

void LiveActivityStore::updateCalendarRequestInFlight(bool inFlight)
{
    setIsCalendarRequestInFlight(inFlight);
    // Starting a request clears the previous error; ending one keeps it, so a message set by
    // updateCalendarError survives a later call with false.
    if (inFlight)
        setCalendarErrorMessage(std::nullopt);
}

// Returns to the unknown permission status with no events, error or running request. As with
// media, the refresh time becomes now.
void LiveActivityStore::clearCalendarPresentation()
{
    setCalendarPermissionStatus(CalendarPermissionStatus::unknown);
    setCurrentCalendarEvent(std::nullopt);
    setNextCalendarEvent(std::nullopt);
    setCalendarErrorMessage(std::nullopt);
    setIsCalendarRequestInFlight(false);
    setLastCalendarRefresh(m_clock.now());
}
