/*
 * Builds sample records from fixed literals plus the caller's `now`; every time in them is an
 * offset from it. Nothing here reads a clock or writes to a store, so the caller picks the moment
 * and puts the result in place. The track without a cover is derived from the full one, which
 * keeps their texts and timing in step. The last function turns a phase text into a stage for the
 * caller to switch on.
 */
#include "RegressionLiveFixtureData.h"

#include "features/media/AmbientCinemaPalette.h"

#include <QUuid>

QList<CalendarLiveEvent> RegressionLiveFixtureData::calendarEvents(const QDateTime& now)
{
    CalendarLiveEvent workout;
    workout.id = QStringLiteral("regression-workout");
    workout.title = QStringLiteral("Workout");
    workout.startDate = now.addSecs(-900);
    workout.endDate = now.addSecs(1800);
    workout.calendarName = QStringLiteral("Home");
    workout.calendarColor = CalendarEventColor(0.98, 0.45, 0.18, 1.0);

    CalendarLiveEvent coding;
    coding.id = QStringLiteral("regression-coding");
    coding.title = QStringLiteral("Coding");
    // 2700 s is 900 s after the workout's end at 1800 s, so the two events never overlap: with
    // `now` at 12:00 the workout runs 11:45 to 12:30 and coding 12:45 to 13:30.
    coding.startDate = now.addSecs(2700);
    coding.endDate = now.addSecs(5400);
    coding.calendarName = QStringLiteral("Work");
    coding.meetingURL = QUrl(QStringLiteral("https://meet.google.com/regression"));
    coding.meetingProviderName = QStringLiteral("Google Meet");
    coding.calendarColor = CalendarEventColor(0.24, 0.52, 0.98, 1.0);
    return {workout, coding};
}

AudioOutputState RegressionLiveFixtureData::audioOutput()
{
    AudioOutputState output;
    output.deviceID = 1;
    output.deviceName = QStringLiteral("MacBook Pro Speakers");
    output.volume = 0.25;
    output.isMuted = false;
    output.canSetVolume = true;
    return output;
}

NowPlayingState RegressionLiveFixtureData::nowPlayingState(const QDateTime& now)
{
    return NowPlayingState::make(QStringLiteral("regression-now-playing"), NowPlayingProvider::Spotify, QStringLiteral("Night Bus"),
                                 QStringLiteral("Mara Lindqvist"), std::nullopt, RegressionLiveArtwork::sampleData(), std::nullopt, std::nullopt,
                                 std::nullopt, 240, 20, NowPlayingState::PlaybackState::Playing, now, NowPlayingCapabilities{true, true});
}

NowPlayingState RegressionLiveFixtureData::nowPlayingStateWithoutArtwork(const QDateTime& now)
{
    // Starting from the full record means only the two image fields can differ when both are built
    // for the same `now`.
    NowPlayingState state = nowPlayingState(now);
    state.artworkData.reset();
    state.providerIconData.reset();
    return state;
}

QList<QuickTask> RegressionLiveFixtureData::tasks(const QDateTime& now)
{
    // Title and due offset in seconds from `now`. At 12:00 the due times are 11:15, 12:35, 13:30
    // and 18:00.
    const std::pair<const char*, qint64> rows[] = {
        {"Regression overdue task", -2700},
        {"Regression due soon task", 2100},
        {"Regression hidden urgent task", 5400},
        {"Regression later task", 21600},
    };
    QList<QuickTask> result;
    for (const auto& [title, offset] : rows) {
        QuickTask task;
        // Ids are new on each call, so seeding twice gives tasks that match by title but not by
        // id.
        task.id = QUuid::createUuid();
        task.title = QString::fromUtf8(title);
        // All four share one creation time, which puts the overdue task's due date before its
        // creation.
        task.createdAt = now;
        task.dueDate = now.addSecs(offset);
        result.append(task);
    }
    return result;
}

RegressionLiveFixtureData::MediaStage RegressionLiveFixtureData::mediaStage(const QString& phase)
{
    if (phase == QLatin1String("placeholder"))
        return MediaStage::Placeholder;
    if (phase == QLatin1String("metadata"))
        return MediaStage::Metadata;
    if (phase == QLatin1String("full"))
        return MediaStage::Full;
    if (phase == QLatin1String("clear"))
        return MediaStage::Clear;
    // A phase such as "Full" with a capital ends here too, and the caller then leaves the media
    // state alone.
    return MediaStage::Unchanged;
}
