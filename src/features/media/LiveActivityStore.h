/*
 * Declares a QObject that keeps calendar and media state in plain members and offers each value in
 * up to two forms. C++ callers read const getters, several of which return std::optional so that
 * "no value" stays distinct. Property bindings read flattened forms instead, where a missing value
 * becomes an empty string, an invalid date or a default event, in places paired with a has...
 * flag. Data comes in through the field setters and the update operations. It goes out through
 * change signals that carry no payload, so a receiver calls the getter again. The calendar half
 * can also be written through the CalendarLivePresentation base.
 */
#pragma once

#include "AudioOutputState.h"
#include "HeadphonesState.h"
#include "LiveActivity.h"
#include "NowPlayingRefreshResult.h"

#include "features/calendar/CalendarLiveEvent.h"
#include "features/calendar/CalendarLivePresentation.h"
#include "features/calendar/CalendarPermissionStatus.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <optional>

// A forward declaration is enough here because the class holds only a reference; code that calls
// into the clock needs the full type.
class Clock;

// The one observable holder of what the Live tab shows apart from tasks. Of the calendar: the
// access state, the current and next event, the last refresh, the error text and whether a
// request runs, written by the calendar coordinator. Of media: the track with its availability,
// the audio output and its headphones view, the last refresh time, the media error text and the
// generic activities, written by the media coordinator. Every write compares with the stored
// value and tells that field's observers only on a real change. GUI thread only; nothing is saved.
class LiveActivityStore final : public QObject, public CalendarLivePresentation {
    Q_OBJECT
    Q_PROPERTY(bool hasNowPlayingState READ hasNowPlayingState NOTIFY nowPlayingStateChanged)
    Q_PROPERTY(bool nowPlayingIsPlaying READ nowPlayingIsPlaying NOTIFY nowPlayingStateChanged)
    Q_PROPERTY(QString firstActivitySubtitle READ firstActivitySubtitle NOTIFY activitiesChanged)
    Q_PROPERTY(QString mediaErrorText READ mediaErrorText NOTIFY mediaErrorMessageChanged)
    Q_PROPERTY(QString nowPlayingTitle READ nowPlayingTitle NOTIFY nowPlayingStateChanged)
    Q_PROPERTY(QString nowPlayingArtist READ nowPlayingArtist NOTIFY nowPlayingStateChanged)
    Q_PROPERTY(CalendarPermissionStatusNamespace::CalendarPermissionStatus calendarPermissionStatus READ calendarPermissionStatus
                   NOTIFY calendarPermissionStatusChanged)
    Q_PROPERTY(bool hasCurrentCalendarEvent READ hasCurrentCalendarEvent NOTIFY currentCalendarEventChanged)
    Q_PROPERTY(CalendarLiveEvent currentCalendarEvent READ currentCalendarEventOrEmpty NOTIFY currentCalendarEventChanged)
    Q_PROPERTY(bool hasNextCalendarEvent READ hasNextCalendarEvent NOTIFY nextCalendarEventChanged)
    Q_PROPERTY(CalendarLiveEvent nextCalendarEvent READ nextCalendarEventOrEmpty NOTIFY nextCalendarEventChanged)
    Q_PROPERTY(QDateTime lastCalendarRefresh READ lastCalendarRefreshOrInvalid NOTIFY lastCalendarRefreshChanged)
    Q_PROPERTY(bool hasCalendarErrorMessage READ hasCalendarErrorMessage NOTIFY calendarErrorMessageChanged)
    Q_PROPERTY(QString calendarErrorMessage READ calendarErrorMessageOrEmpty NOTIFY calendarErrorMessageChanged)
    Q_PROPERTY(bool isCalendarRequestInFlight READ isCalendarRequestInFlight NOTIFY isCalendarRequestInFlightChanged)

public:
    // The clock is kept by reference and not owned, so it must outlive the store.
    explicit LiveActivityStore(const Clock& clock, QObject* parent = nullptr);

    // The reference-returning getters hand out the stored field itself, not a copy. A caller that
    // needs the old value after a later write must copy it first, and references to list elements
    // may dangle once the list is replaced.
    const QList<LiveActivity>& activities() const { return m_activities; }
    // Empty means there is no track, so test it before dereferencing. The availability status is a
    // separate field and has to be read on its own.
    const std::optional<NowPlayingState>& nowPlayingState() const { return m_nowPlayingState; }
    // This value and the next three have no Q_PROPERTY, so bindings cannot follow them; C++ code
    // reads them and connects to their change signals.
    NowPlayingAvailabilityStatus nowPlayingStatus() const { return m_nowPlayingStatus; }
    const AudioOutputState& audioOutputState() const { return m_audioOutputState; }
    const HeadphonesState& headphonesState() const { return m_headphonesState; }
    const std::optional<QDateTime>& lastMediaRefresh() const { return m_lastMediaRefresh; }
    const std::optional<QString>& mediaErrorMessage() const { return m_mediaErrorMessage; }

    bool hasNowPlayingState() const { return m_nowPlayingState.has_value(); }
    // False both when there is no track and when the track is not playing; hasNowPlayingState
    // tells the two apart.
    bool nowPlayingIsPlaying() const { return m_nowPlayingState && m_nowPlayingState->isPlaying(); }
    // The emptiness test comes first because QList::first() requires a non-empty list. Only the
    // first activity reaches bindings this way; the whole list is available through activities().
    QString firstActivitySubtitle() const { return m_activities.isEmpty() ? QString() : m_activities.first().subtitle; }
    // An absent error and an empty error text look the same here. The calendar side has a separate
    // flag for this, while media callers who need the difference use mediaErrorMessage().
    QString mediaErrorText() const { return m_mediaErrorMessage.value_or(QString()); }
    // Empty without a track, but also for a track whose own title is empty, so this is no test for
    // the presence of a track.
    QString nowPlayingTitle() const { return m_nowPlayingState ? m_nowPlayingState->title : QString(); }
    QString nowPlayingArtist() const { return m_nowPlayingState ? m_nowPlayingState->artist : QString(); }

    // Setters: each follows the change rule.
    void setActivities(const QList<LiveActivity>& value);
    // Passing std::nullopt means "no track", which differs from a state whose texts are empty.
    void setNowPlayingState(const std::optional<NowPlayingState>& value);
    void setNowPlayingStatus(NowPlayingAvailabilityStatus value);
    void setAudioOutputState(const AudioOutputState& value);
    void setHeadphonesState(const HeadphonesState& value);
    void setLastMediaRefresh(const std::optional<QDateTime>& value);
    // std::nullopt and an engaged empty string compare as different values, so use std::nullopt to
    // say there is no error.
    void setMediaErrorMessage(const std::optional<QString>& value);

    // The no-device values.
    static HeadphonesState unavailableHeadphones();

    // Operations.
    Q_INVOKABLE void clearMediaPresentation();
    void updateAudioOutput(const AudioOutputState& output);
    // The full refresh.
    void updateNowPlaying(const NowPlayingRefreshResult& result);
    // The light, frequent refresh.
    void mergeNowPlayingSnapshot(const NowPlayingRefreshResult& result);
    // Direct publication (fixtures): none clears, a state is published when it changes.
    void updateNowPlaying(const std::optional<NowPlayingState>& state);

    // --- Calendar ---
    CalendarPermissionStatus calendarPermissionStatus() const { return m_calendarPermissionStatus; }
    // Empty when no event is current. Bindings use the flag and the OrEmpty form below instead.
    const std::optional<CalendarLiveEvent>& currentCalendarEvent() const { return m_currentCalendarEvent; }
    const std::optional<CalendarLiveEvent>& nextCalendarEvent() const { return m_nextCalendarEvent; }
    const std::optional<QDateTime>& lastCalendarRefresh() const { return m_lastCalendarRefresh; }
    const std::optional<QString>& calendarErrorMessage() const { return m_calendarErrorMessage; }
    bool isCalendarRequestInFlight() const { return m_isCalendarRequestInFlight; }

    bool hasCurrentCalendarEvent() const { return m_currentCalendarEvent.has_value(); }
    // A default-constructed event stands in for "none", so a binding should check
    // hasCurrentCalendarEvent before showing its fields. Both properties share one notify signal
    // and are re-read together.
    CalendarLiveEvent currentCalendarEventOrEmpty() const { return m_currentCalendarEvent.value_or(CalendarLiveEvent()); }
    bool hasNextCalendarEvent() const { return m_nextCalendarEvent.has_value(); }
    CalendarLiveEvent nextCalendarEventOrEmpty() const { return m_nextCalendarEvent.value_or(CalendarLiveEvent()); }
    // Without a stored time this gives a default QDateTime, for which isValid() is false.
    QDateTime lastCalendarRefreshOrInvalid() const { return m_lastCalendarRefresh.value_or(QDateTime()); }
    bool hasCalendarErrorMessage() const { return m_calendarErrorMessage.has_value(); }
    // Empty text alone does not prove there is no error; hasCalendarErrorMessage gives that
    // answer.
    QString calendarErrorMessageOrEmpty() const { return m_calendarErrorMessage.value_or(QString()); }

    // Field setters (the change rule applies).
    void setCalendarPermissionStatus(CalendarPermissionStatus status);
    void setCurrentCalendarEvent(const std::optional<CalendarLiveEvent>& event);
    void setNextCalendarEvent(const std::optional<CalendarLiveEvent>& event);
    void setLastCalendarRefresh(const std::optional<QDateTime>& at);
    void setCalendarErrorMessage(const std::optional<QString>& message);
    void setIsCalendarRequestInFlight(bool inFlight);

    // The calendar operations, each writing its fields in this order.
    void updateCalendar(CalendarPermissionStatus status, const QList<CalendarLiveEvent>& events, const QDateTime& now) override;
    // This and the other overrides let code that holds only a CalendarLivePresentation write the
    // calendar half without depending on the media types.
    void updateCalendarPermission(CalendarPermissionStatus status) override;
    void updateCalendarError(const QString& message) override;
    void updateCalendarRequestInFlight(bool inFlight) override;
    Q_INVOKABLE void clearCalendarPresentation() override;

signals:
    void activitiesChanged();
    // One signal serves four properties: the presence flag, the playing flag, the title and the
    // artist. A change to any part of the track therefore re-evaluates all four bindings.
    void nowPlayingStateChanged();
    void nowPlayingStatusChanged();
    void audioOutputStateChanged();
    void headphonesStateChanged();
    void lastMediaRefreshChanged();
    void mediaErrorMessageChanged();
    void calendarPermissionStatusChanged();
    void currentCalendarEventChanged();
    void nextCalendarEventChanged();
    void lastCalendarRefreshChanged();
    void calendarErrorMessageChanged();
    void isCalendarRequestInFlightChanged();

private:
    bool publishNowPlayingStateIfNeeded(const NowPlayingState& incoming);
    // Being const, this and the other const helpers below can only compute a value from their
    // input and the stored fields; storing and notifying are left to non-const code.
    NowPlayingState resolvedNowPlayingState(const NowPlayingState& incoming) const;
    NowPlayingAvailabilityStatus resolvedNowPlayingStatus(const NowPlayingRefreshResult& result) const;
    void applyNowPlayingSnapshot(const NowPlayingState& snapshot);
    std::optional<QString> errorFor(const NowPlayingRefreshResult& result) const;

    // A reference member cannot be reseated, so the clock is fixed for the lifetime of the store.
    const Clock& m_clock;
    QList<LiveActivity> m_activities;
    std::optional<NowPlayingState> m_nowPlayingState;
    // A new store starts as NothingPlaying rather than Available. With no track and the feature
    // enabled, LiveMediaSurfaceModes::resolved therefore reports NothingPlaying and not Checking
    // until another status is written.
    NowPlayingAvailabilityStatus m_nowPlayingStatus = NowPlayingAvailabilityStatus::NothingPlaying;
    AudioOutputState m_audioOutputState = AudioOutputState::unavailable();
    // The initializer calls a static function, which cannot read the members of this object, so it
    // does not depend on m_audioOutputState having been set first.
    HeadphonesState m_headphonesState = unavailableHeadphones();
    std::optional<QDateTime> m_lastMediaRefresh;
    std::optional<QString> m_mediaErrorMessage;
    CalendarPermissionStatus m_calendarPermissionStatus = CalendarPermissionStatus::unknown;
    // No member keeps the event list handed to updateCalendar; the store has room for one current
    // and one next event.
    std::optional<CalendarLiveEvent> m_currentCalendarEvent;
    std::optional<CalendarLiveEvent> m_nextCalendarEvent;
    // Starts empty, which keeps "no refresh recorded" distinct from any real time.
    std::optional<QDateTime> m_lastCalendarRefresh;
    std::optional<QString> m_calendarErrorMessage;
    bool m_isCalendarRequestInFlight = false;
};
