// The regression channel's Live fixtures: the sample data, the section switches through their
// guards, and the staged media card, on real stores and a real panel controller over a fake
// window on virtual time.
#include "../tasks/TaskStoreFixture.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/media/LiveActivityStore.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/NotchPanelModel.h"
#include "features/regression/RegressionLiveFixtureData.h"
#include "features/regression/RegressionLiveFixtures.h"
#include "platform/fake/FakeActiveWindowTracker.h"
#include "platform/fake/FakePanelWindow.h"
#include "platform/fake/FakePointerSource.h"
#include "platform/fake/FakeReduceMotionSetting.h"
#include "platform/fake/FakeScreenSource.h"
#include "platform/fake/InMemoryKeyValueStore.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using Data = RegressionLiveFixtureData;

namespace {
// The stores and fakes come before the controller and the fixtures that are handed them. Members
// are destroyed in reverse order, so the fixtures go first, then the controller, while what they
// refer to still exists. Keep that order when adding a member.
struct LiveIsland {
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
    SettingsStore settings{defaults, onboarding};
    TaskStoreFixture tasks;
    // Runs on the task fixture's virtual clock, so live items and sample tasks agree on what "now"
    // is.
    LiveActivityStore live{tasks.time};
    FakeScreenSource screens;
    FakePointerSource pointer;
    FakeActiveWindowTracker focus{4242};
    FakeReduceMotionSetting reduceMotion;
    std::unique_ptr<NotchPanelController> controller;
    std::unique_ptr<RegressionLiveFixtures> fixtures;
    // Counts the calls to the callback that the constructor passes to the fixtures.
    int publishes = 0;

    LiveIsland()
    {
        ScreenDescription screen;
        screen.name = QStringLiteral("screen");
        screen.frame = {0, 0, 1920, 1080};
        screen.visibleFrame = {0, 0, 1920, 1055};
        screens.setScreens({screen});
        // The island is made with one task, whereas the layouts expect 4 or 0 once a fixture has
        // run, so an untouched list would fail the count.
        tasks.make({TaskFixtures::task(1, tasks.now())});
        controller = std::make_unique<NotchPanelController>(
            NotchPanelController::Dependencies{settings, tasks.time, tasks.time, screens, pointer, focus, &reduceMotion, nullptr, false, {}},
            std::make_unique<FakePanelWindow>());
        // The callback captures this, so the island must stay where it was built for as long as
        // the fixtures live.
        fixtures = std::make_unique<RegressionLiveFixtures>(
            RegressionLiveFixtures::Dependencies{*controller, settings, live, *tasks.store, nullptr, nullptr, tasks.time, [this] { ++publishes; }});
    }
    // Reads the three switches back from the settings in a fixed order, calendar, media, tasks.
    // Expected lists must follow the same order, because QCOMPARE compares lists position by
    // position.
    QStringList sections() const
    {
        QStringList on;
        if (settings.calendarIntegrationEnabled())
            on << "calendar";
        if (settings.nowPlayingIntegrationEnabled())
            on << "media";
        if (settings.showUpcomingTasksInLive())
            on << "tasks";
        return on;
    }
};
}

class RegressionLiveFixturesTest : public QObject {
    Q_OBJECT
private slots:
    // Checks the sample data alone, without an island. With now pinned to 12:00, the offsets below
    // are plain clock times.
    void sampleData()
    {
        const QDateTime now = TaskFixtures::at("Europe/Berlin", 2026, 6, 1, 12, 0);
        const auto events = Data::calendarEvents(now);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].title, QString("Workout"));
        // With now at 12:00 the first event began at 11:45 and is still a running event for the
        // store, while the second ends at 13:30. The layouts test relies on this to get one
        // current and one next event.
        QCOMPARE(now.secsTo(events[0].startDate), -900);
        QCOMPARE(now.secsTo(events[1].endDate), 5400);
        QVERIFY(!events[0].meetingURL);
        QCOMPARE(events[1].meetingURL->path(), QString("/regression"));
        QCOMPARE(events[1].meetingProviderName, std::optional<QString>("Google Meet"));

        const NowPlayingState full = Data::nowPlayingState(now);
        QCOMPARE(full.title.size(), 9);
        QCOMPARE(full.artworkTrackID, std::optional<QString>("regression-now-playing"));
        QCOMPARE(full.elapsed, 20.0);
        QCOMPARE(full.duration, 240.0);
        const NowPlayingState metadata = Data::nowPlayingStateWithoutArtwork(now);
        QVERIFY(!metadata.artworkData);
        // Leaving out the artwork bytes keeps the track ID, so both variants count as the same
        // track.
        QCOMPARE(metadata.artworkTrackID, full.artworkTrackID);

        // The cover: 16 x 16, opaque, the same bytes each time.
        const QImage cover = QImage::fromData(*full.artworkData);
        QCOMPARE(cover.size(), QSize(16, 16));
        QCOMPARE(cover.pixelColor(8, 8).alpha(), 255);
        QCOMPARE(Data::nowPlayingState(now).artworkData, full.artworkData);

        QCOMPARE(TaskStoreFixture::titles(Data::tasks(now)), (QStringList{"Regression overdue task", "Regression due soon task",
                                                                          "Regression hidden urgent task", "Regression later task"}));
    }

    // The sections column holds what the settings report afterwards, which can differ from the
    // three switches asked for.
    void layouts_data()
    {
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<bool>("media");
        QTest::addColumn<bool>("tasks");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<int>("taskCount");
        QTest::newRow("all") << true << true << true << QStringList{"calendar", "media", "tasks"} << 4;
        QTest::newRow("media only") << false << true << false << QStringList{"media"} << 0;
        // With all three off the tasks switch still reads on, yet no sample tasks are loaded: the
        // section is there with a count of 0.
        QTest::newRow("none keeps tasks on") << false << false << false << QStringList{"tasks"} << 0;
        QTest::newRow("calendar and tasks") << true << false << true << QStringList{"calendar", "tasks"} << 4;
    }
    // Each row builds its own island, so no switch or task carries over from the row before.
    void layouts()
    {
        QFETCH(bool, calendar);
        QFETCH(bool, media);
        QFETCH(bool, tasks);
        QFETCH(QStringList, sections);
        QFETCH(int, taskCount);
        LiveIsland island;
        island.fixtures->prepareRegressionLiveLayout(calendar, media, tasks);
        QCOMPARE(island.sections(), sections);
        // Several switches and stores change in one layout, but it must publish once, not once per
        // change.
        QCOMPARE(island.publishes, 1);
        QVERIFY(island.controller->model()->contentMode() == PanelContentMode::forTab(PanelTab::Live));
        // The count follows the tasks argument and not the resulting switch, which is why the
        // "none" row expects 0 although its tasks section is on.
        QCOMPARE(island.tasks.store->list().taskCount(), taskCount);
        QCOMPARE(island.live.currentCalendarEvent().has_value(), calendar);
        if (calendar) {
            QCOMPARE(island.live.currentCalendarEvent()->title, QString("Workout"));
            QCOMPARE(island.live.nextCalendarEvent()->title, QString("Coding"));
        }
        QCOMPARE(island.live.nowPlayingState().has_value(), media);
        // Without media the audio output must read as unavailable, so the device name is checked
        // in both directions.
        QCOMPARE(island.live.audioOutputState().deviceName,
                 media ? QString("MacBook Pro Speakers") : AudioOutputState::unavailable().deviceName);
        // The sample tasks never reach the task file.
        QVERIFY(island.tasks.persistence->saves.isEmpty());
    }

    // All phases run on one island, each starting from what the last one left. The order matters:
    // the unknown phase proves something only because "full" has set a state first, and "clear"
    // only because there is something to remove.
    void stagedMediaReveal()
    {
        LiveIsland island;
        island.fixtures->prepareRegressionStagedMediaReveal("full");
        QCOMPARE(island.sections(), QStringList{"media"});
        QVERIFY(island.live.nowPlayingState()->artworkData);

        island.fixtures->prepareRegressionStagedMediaReveal("Full"); // unknown: unchanged
        QVERIFY(island.live.nowPlayingState().has_value());

        island.fixtures->prepareRegressionStagedMediaReveal("placeholder");
        QVERIFY(!island.live.nowPlayingState());
        // A placeholder has an output device but nothing playing. That sets it apart from "clear",
        // which takes away both.
        QCOMPARE(island.live.audioOutputState().deviceName, QString("MacBook Pro Speakers"));

        island.fixtures->prepareRegressionStagedMediaReveal("metadata");
        QVERIFY(!island.live.nowPlayingState()->artworkData);
        QCOMPARE(island.live.nowPlayingState()->artworkTrackID, std::optional<QString>("regression-now-playing"));

        island.fixtures->prepareRegressionStagedMediaReveal("clear");
        QVERIFY(!island.live.nowPlayingState());
        QCOMPARE(island.live.audioOutputState(), AudioOutputState::unavailable());
        // Five calls, five publishes: the call with the unknown phase is part of the count even
        // though it changes no state.
        QCOMPARE(island.publishes, 5);
    }
};

QTEST_MAIN(RegressionLiveFixturesTest)
#include "tst_regressionlivefixtures.moc"
