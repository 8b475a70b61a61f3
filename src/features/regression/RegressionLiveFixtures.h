#pragma once

#include <QObject>
#include <QString>
#include <functional>

class Clock;
class LiveActivityStore;
class CalendarCoordinator;
class MediaCoordinator;
class NotchPanelController;
class QuickTaskStore;
class RegressionBridge;
class SettingsStore;

// The regression channel's Live fixtures: which Live sections show, filled with sample data
// (RegressionLiveFixtureData), and the stages the media card passes through while a track loads.
// The section switches are real settings (with the channel on they live in the scratch settings
// file); the seeded calendar, media and tasks stay in memory. Each step ends by publishing.
class RegressionLiveFixtures final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        NotchPanelController& controller;
        SettingsStore& settings;
        LiveActivityStore& live;
        QuickTaskStore& tasks;
        // The live sources, held once a Live fixture loads so they never replace its data
        // (none: nothing to hold).
        MediaCoordinator* media = nullptr;
        CalendarCoordinator* calendar = nullptr;
        Clock& clock;
        std::function<void()> publish;
    };

    explicit RegressionLiveFixtures(Dependencies dependencies, QObject* parent = nullptr);

    // Registers the two Live commands with the channel.
    void connect(RegressionBridge& bridge);

    void prepareRegressionLiveLayout(bool calendar, bool media, bool tasks);
    // The media section alone at `phase` ("placeholder", "metadata", "full", "clear"; any other
    // text leaves the media state as it is). Stops the media coordinator so nothing replaces the
    // staged state.
    void prepareRegressionStagedMediaReveal(const QString& phase);

private:
    void seedRegressionLiveCalendar();
    void seedRegressionLiveMedia();
    void seedMediaSurroundings();
    void seedRegressionLiveTasks();
    void presentLiveTab();
    void holdLiveSources();

    Dependencies m_deps;
};
