#include "RegressionLiveFixtureData.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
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
                                 QStringLiteral("Mara Lindqvist"), std::nullopt, artworkData(), std::nullopt, std::nullopt,
                                 std::nullopt, 240, 20, NowPlayingState::PlaybackState::Playing, now, NowPlayingCapabilities{true, true});
}

NowPlayingState RegressionLiveFixtureData::nowPlayingStateWithoutArtwork(const QDateTime& now)
{
    NowPlayingState state = nowPlayingState(now);
    state.artworkData.reset();
    state.providerIconData.reset();
    return state;
}

QList<QuickTask> RegressionLiveFixtureData::tasks(const QDateTime& now)
{
    const std::pair<const char*, qint64> rows[] = {
        {"Regression overdue task", -2700},
        {"Regression due soon task", 2100},
        {"Regression hidden urgent task", 5400},
        {"Regression later task", 21600},
    };
    QList<QuickTask> result;
    for (const auto& [title, offset] : rows) {
        QuickTask task;
        task.id = QUuid::createUuid();
        task.title = QString::fromUtf8(title);
        task.createdAt = now;
        task.dueDate = now.addSecs(offset);
        result.append(task);
    }
    return result;
}

QByteArray RegressionLiveFixtureData::artworkData()
{
    static const QByteArray data = [] {
        // A warm diagonal gradient, so the cover's colours are not one flat tone.
        QImage image(16, 16, QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                image.setPixel(x, y, qRgb(200 + 3 * x, 80 + 6 * y, 60 + 4 * (x + y) / 2));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const bool hasTiff = QImageWriter::supportedImageFormats().contains("tiff");
        image.save(&buffer, hasTiff ? "TIFF" : "PNG");
        return bytes;
    }();
    return data;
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
    return MediaStage::Unchanged;
}
