#pragma once

#include "AudioOutputState.h"
#include "HeadphonesState.h"
#include "LiveActivity.h"
#include "NowPlayingRefreshResult.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <optional>

class Clock;

// The one observable holder of what the Live tab shows of media: the track with its
// availability, the audio output and its headphones view, the last refresh time, the media error
// text and the generic activities. The media coordinator writes it through its operations; every
// write compares with the stored value and tells that field's observers only on a real change.
// GUI thread only; nothing is saved.
class LiveActivityStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasNowPlayingState READ hasNowPlayingState NOTIFY nowPlayingStateChanged)
    Q_PROPERTY(bool nowPlayingIsPlaying READ nowPlayingIsPlaying NOTIFY nowPlayingStateChanged)
    Q_PROPERTY(QString firstActivitySubtitle READ firstActivitySubtitle NOTIFY activitiesChanged)
    Q_PROPERTY(QString mediaErrorText READ mediaErrorText NOTIFY mediaErrorMessageChanged)

public:
    explicit LiveActivityStore(const Clock& clock, QObject* parent = nullptr);

    const QList<LiveActivity>& activities() const { return m_activities; }
    const std::optional<NowPlayingState>& nowPlayingState() const { return m_nowPlayingState; }
    NowPlayingAvailabilityStatus nowPlayingStatus() const { return m_nowPlayingStatus; }
    const AudioOutputState& audioOutputState() const { return m_audioOutputState; }
    const HeadphonesState& headphonesState() const { return m_headphonesState; }
    const std::optional<QDateTime>& lastMediaRefresh() const { return m_lastMediaRefresh; }
    const std::optional<QString>& mediaErrorMessage() const { return m_mediaErrorMessage; }

    bool hasNowPlayingState() const { return m_nowPlayingState.has_value(); }
    bool nowPlayingIsPlaying() const { return m_nowPlayingState && m_nowPlayingState->isPlaying(); }
    QString firstActivitySubtitle() const { return m_activities.isEmpty() ? QString() : m_activities.first().subtitle; }
    QString mediaErrorText() const { return m_mediaErrorMessage.value_or(QString()); }

    // Setters: each follows the change rule.
    void setActivities(const QList<LiveActivity>& value);
    void setNowPlayingState(const std::optional<NowPlayingState>& value);
    void setNowPlayingStatus(NowPlayingAvailabilityStatus value);
    void setAudioOutputState(const AudioOutputState& value);
    void setHeadphonesState(const HeadphonesState& value);
    void setLastMediaRefresh(const std::optional<QDateTime>& value);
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

signals:
    void activitiesChanged();
    void nowPlayingStateChanged();
    void nowPlayingStatusChanged();
    void audioOutputStateChanged();
    void headphonesStateChanged();
    void lastMediaRefreshChanged();
    void mediaErrorMessageChanged();

private:
    bool publishNowPlayingStateIfNeeded(const NowPlayingState& incoming);
    NowPlayingState resolvedNowPlayingState(const NowPlayingState& incoming) const;
    NowPlayingAvailabilityStatus resolvedNowPlayingStatus(const NowPlayingRefreshResult& result) const;
    void applyNowPlayingSnapshot(const NowPlayingState& snapshot);
    std::optional<QString> errorFor(const NowPlayingRefreshResult& result) const;

    const Clock& m_clock;
    QList<LiveActivity> m_activities;
    std::optional<NowPlayingState> m_nowPlayingState;
    NowPlayingAvailabilityStatus m_nowPlayingStatus = NowPlayingAvailabilityStatus::NothingPlaying;
    AudioOutputState m_audioOutputState = AudioOutputState::unavailable();
    HeadphonesState m_headphonesState = unavailableHeadphones();
    std::optional<QDateTime> m_lastMediaRefresh;
    std::optional<QString> m_mediaErrorMessage;
};
