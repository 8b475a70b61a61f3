/*
 * Turns two channel commands into a Live tab with known content. Each command holds the real
 * sources before it writes sample records, sets the section switches, brings up the Live tab and
 * ends with the publish callback. The layout command covers calendar, media and tasks, while the
 * staged reveal changes the media state alone and can be sent repeatedly to step through the
 * phases. All sample times come from the injected clock.
 */
#include "RegressionLiveFixtures.h"

#include "RegressionBridge.h"
#include "RegressionLiveFixtureData.h"
#include "RegressionTaskHooks.h"
#include "core/SettingsStore.h"
#include "features/calendar/CalendarCoordinator.h"
#include "features/media/HeadphoneClassifier.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/LiveLayoutPolicy.h"
#include "features/media/MediaCoordinator.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/NotchPanelModel.h"
#include "platform/Clock.h"

#include <QPointer>

using Data = RegressionLiveFixtureData;

RegressionLiveFixtures::RegressionLiveFixtures(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

void RegressionLiveFixtures::connect(RegressionBridge& bridge)
{
    // The bridge keeps the handlers, so they hold a guarded pointer: once this object is gone a
    // command does nothing instead of reaching a dead object.
    QPointer<RegressionLiveFixtures> self(this);
    bridge.setCommandHandler(RegressionCommand::PrepareLiveLayoutRegression, [self](const RegressionCommandParameters& p) {
        // An absent flag counts as true, so the command without parameters shows all three
        // sections.
        if (self)
            self->prepareRegressionLiveLayout(p.showsCalendar.value_or(true), p.showsMedia.value_or(true), p.showsTasks.value_or(true));
        // The prepare step calls the publish callback itself, so the handler does not ask the
        // bridge for a publish as the panel commands do.
        return RegressionCommandOutcome::LeaveSnapshot;
    });
    bridge.setCommandHandler(RegressionCommand::PrepareStagedMediaRevealRegression, [self](const RegressionCommandParameters& p) {
        if (self)
            self->prepareRegressionStagedMediaReveal(p.mediaRevealPhase.value_or(QStringLiteral("placeholder")));
        return RegressionCommandOutcome::LeaveSnapshot;
    });
}

// Runs on every fixture command, so holding an already held source has to be harmless. This class
// has no step that releases them again.
void RegressionLiveFixtures::holdLiveSources()
{
    if (m_deps.media)
        m_deps.media->holdForFixtures();
    if (m_deps.calendar)
        m_deps.calendar->holdForFixtures();
}

void RegressionLiveFixtures::prepareRegressionLiveLayout(bool calendar, bool media, bool tasks)
{
    // The real calendar and players would replace the sample data as soon as the tab shows.
    holdLiveSources();
    SettingsStore& settings = m_deps.settings;
    // Everything goes on first, so the guards below judge a known state and not what the last
    // command left. A request for the calendar alone then turns off media and tasks with the
    // calendar already on, and neither is the last section.
    settings.setCalendarIntegrationEnabled(true);
    settings.setNowPlayingIntegrationEnabled(true);
    settings.setShowUpcomingTasksInLive(true);
    settings.setQuickTasksEnabled(true);
    settings.setAudioOutputIntegrationEnabled(true);
    // Each switch refuses to leave the Live tab without a section: with all three off, calendar
    // and media go off and upcoming tasks stay on.
    if (calendar || LiveLayoutPolicy::canDisableCalendar(settings))
        settings.setCalendarIntegrationEnabled(calendar);
    settings.setNowPlayingIntegrationEnabled(media);
    settings.setShowUpcomingTasksInLive(tasks);

    // The data follow the arguments, not the switches the guards left on.
    if (calendar)
        seedRegressionLiveCalendar();
    else
        m_deps.live.clearCalendarPresentation();
    if (media)
        seedRegressionLiveMedia();
    else
        m_deps.live.clearMediaPresentation();
    if (tasks)
        seedRegressionLiveTasks();
    else
        RegressionTaskHooks::assignTasks(m_deps.tasks, {});

    // Shown after the seeding here; the staged reveal shows the tab first and then changes the
    // media under it.
    presentLiveTab();
    if (m_deps.publish)
        m_deps.publish();
}

void RegressionLiveFixtures::prepareRegressionStagedMediaReveal(const QString& phase)
{
    SettingsStore& settings = m_deps.settings;
    // Media goes on before the calendar and tasks go off, so a section remains when the guards are
    // asked.
    settings.setNowPlayingIntegrationEnabled(true);
    settings.setAudioOutputIntegrationEnabled(true);
    if (LiveLayoutPolicy::canDisableCalendar(settings))
        settings.setCalendarIntegrationEnabled(false);
    settings.setShowUpcomingTasksInLive(false);
    presentLiveTab();
    holdLiveSources();

    using Stage = Data::MediaStage;
    switch (Data::mediaStage(phase)) {
    // Differs from Clear by keeping an output device and a refresh time without a track. The clear
    // comes first so that it cannot undo what the seeding sets.
    case Stage::Placeholder:
        m_deps.live.clearMediaPresentation();
        seedMediaSurroundings();
        break;
    // Nothing is cleared here: coming from Full, the update passes the same track without its
    // images.
    case Stage::Metadata:
        seedMediaSurroundings();
        m_deps.live.updateNowPlaying(std::optional(Data::nowPlayingStateWithoutArtwork(m_deps.clock.now())));
        break;
    case Stage::Full:
        seedRegressionLiveMedia();
        break;
    case Stage::Clear:
        m_deps.live.clearMediaPresentation();
        break;
    // Only the media data stay as they were; the switches, the tab and the publish apply for this
    // phase too.
    case Stage::Unchanged:
        break;
    }
    if (m_deps.publish)
        m_deps.publish();
}

void RegressionLiveFixtures::seedRegressionLiveCalendar()
{
    // One clock reading serves both the event times and the update, so "15 minutes ago" is exact
    // relative to the time the store is given.
    const QDateTime now = m_deps.clock.now();
    m_deps.live.updateCalendar(CalendarPermissionStatus::authorized, Data::calendarEvents(now), now);
}

void RegressionLiveFixtures::seedMediaSurroundings()
{
    const AudioOutputState output = Data::audioOutput();
    m_deps.live.setAudioOutputState(output);
    // Derived from the same output record, so the headphone state cannot disagree with the output
    // device.
    m_deps.live.setHeadphonesState(HeadphoneClassifier::state(output));
    m_deps.live.setLastMediaRefresh(m_deps.clock.now());
    m_deps.live.setMediaErrorMessage(std::nullopt);
}

void RegressionLiveFixtures::seedRegressionLiveMedia()
{
    seedMediaSurroundings();
    m_deps.live.updateNowPlaying(std::optional(Data::nowPlayingState(m_deps.clock.now())));
}

void RegressionLiveFixtures::seedRegressionLiveTasks()
{
    RegressionTaskHooks::assignTasks(m_deps.tasks, Data::tasks(m_deps.clock.now()));
}

void RegressionLiveFixtures::presentLiveTab()
{
    // A panel that is already expanded is not presented again, only switched to the Live tab.
    // Otherwise presenting comes first and the tab is selected afterwards.
    if (m_deps.controller.model()->state() != PanelState::Expanded)
        m_deps.controller.present(PanelPresentationReason::Explicit);
    m_deps.controller.selectContentMode(PanelContentMode::forTab(PanelTab::Live), false, true, true);
}
