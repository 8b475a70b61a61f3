#pragma once

#include "features/calendar/CalendarLiveEvent.h"
#include "features/media/AudioOutputState.h"
#include "features/media/NowPlayingState.h"
#include "features/tasks/QuickTask.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The sample data of the regression channel's Live fixtures: two calendar events around `now`,
// an audio output, a playing track with a small cover, and four tasks. Pure builders; the device,
// meeting host and provider names are harness data that harnesses compare against.
struct RegressionLiveFixtureData {
    // "Workout" (in progress: started 15 minutes ago, ends in 30) and "Coding" (starts in 45
    // minutes, lasts 45, with a meeting link).
    static QList<CalendarLiveEvent> calendarEvents(const QDateTime& now);
    static AudioOutputState audioOutput();
    // The playing track at 20 s of 240 s with the sample cover (RegressionLiveArtwork), which
    // makes the record its artwork's owner.
    static NowPlayingState nowPlayingState(const QDateTime& now);
    // The same track as it is known before its cover has arrived.
    static NowPlayingState nowPlayingStateWithoutArtwork(const QDateTime& now);
    static QList<QuickTask> tasks(const QDateTime& now);

    // What the staged media reveal leaves for a phase (exact, case-sensitive).
    enum class MediaStage {
        Unchanged, // any other text
        Placeholder,
        Metadata,
        Full,
        Clear,
    };
    static MediaStage mediaStage(const QString& phase);
};
