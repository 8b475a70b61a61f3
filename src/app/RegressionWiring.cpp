/*
 * Joins the container's subsystems to the regression bridge, block by block, skipping what the
 * container does not have. Snapshot providers are handed to the bridge as unique_ptrs and report
 * state; fixtures are created with the bridge as parent and then connected to it. What a fixture
 * triggers later comes back through callbacks that hold the panel and the bridge weakly, so either
 * may go first. The returned Fixtures only watch the objects and turn null when the bridge deletes
 * them.
 */
#include "RegressionWiring.h"

#include "TaskPillPresentation.h"
#include "app/AppContainer.h"
#include "features/clipboard/ClipboardHighlightService.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/NotchPresentationMetrics.h"
#include "features/regression/RegressionBridge.h"
#include "features/regression/RegressionClipboardFixtures.h"
#include "features/regression/RegressionClipboardSnapshotProvider.h"
#include "features/regression/RegressionLiveFixtures.h"
#include "features/regression/RegressionLiveSnapshotProvider.h"
#include "features/regression/RegressionPanelCommands.h"
#include "features/regression/RegressionTaskFixtures.h"
#include "features/regression/RegressionTaskSnapshotProvider.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/Clock.h"
#include "platform/PanelWindow.h"

#include <QPointer>
#include <memory>

// Providers and fixtures have different needs. Without a notch panel, for example, the task,
// clipboard and live providers are still registered if their stores exist, but all three fixture
// pointers stay null.
RegressionWiring::Fixtures RegressionWiring::connect(RegressionBridge& bridge, AppContainer& container)
{
    Fixtures fixtures;
    // Panel controller: window frame, state machine, motion and content mode; the presentation
    // commands, the task pill's dismissal, the Live to Tasks hand-off and the capture window.
    if (auto* controller = qobject_cast<NotchPanelController*>(container.notchPanel()))
        RegressionPanelCommands::connect(bridge, *controller);
    // Task store: the task and composer fields; the task fixtures and their probe fields.
    if (QuickTaskStore* tasks = container.quickTaskStore()) {
        bridge.addSnapshotProvider(std::make_unique<RegressionTaskSnapshotProvider>(*tasks));
        // The cast gives null both for a missing panel and for one of another class, so either
        // case skips the fixtures but keeps the provider above.
        if (auto* controller = qobject_cast<NotchPanelController*>(container.notchPanel())) {
            Clock& clock = container.clock();
            QPointer<NotchPanelController> panel(controller);
            QPointer<RegressionBridge> channel(&bridge);
            // The bridge, passed last as parent, deletes this object. The clock is captured by
            // reference in the callback, so it must outlive the fixtures.
            fixtures.tasks = new RegressionTaskFixtures(
                {*controller, *tasks, *container.settings(), clock, container.scheduler(),
                 [panel, &clock](const QuickTask& task) {
                     // Built the same way as in ReminderPillPresenter, so a fixture's pill matches
                     // a real reminder. Time and calendar are read when the pill is presented, not
                     // when the wiring is made.
                     if (panel)
                         panel->presentTaskReminder(TaskPillPresentation::reminder(task, clock.now(), QuickTaskCalendar::current()));
                 },
                 [channel] {
                     if (channel)
                         channel->publish();
                 }},
                &bridge);
            fixtures.tasks->connect(bridge);
        }
    }
    // Clipboard store: selection, listed and cached counts, search text, preview.
    if (ClipboardStore* clipboard = container.clipboardStore())
        bridge.addSnapshotProvider(std::make_unique<RegressionClipboardSnapshotProvider>(*clipboard));
    // Live store: the sections, the budget's heights, the media card's fit and the output name.
    if (LiveActivityStore* live = container.liveActivities()) {
        // The live provider is registered even without a panel, so the pointer may be null from
        // the start and is tested on each call.
        QPointer<QObject> panel(container.notchPanel());
        const SettingsStore* settings = container.settings();
        // The height is worked out whenever the provider calls this, so it follows the panel's
        // current metrics and the hint setting. The settings are captured as a plain pointer and
        // must outlive the provider.
        bridge.addSnapshotProvider(std::make_unique<RegressionLiveSnapshotProvider>(*settings, *live, [panel, settings] {
            auto* controller = qobject_cast<NotchPanelController*>(panel.data());
            // Without a panel the height is reported as zero. It is written 0.0 because both
            // returns must have the same type for the lambda's result to be deduced.
            if (!controller)
                return 0.0;
            return NotchPresentationMetrics::contentHeightFor(controller->model()->metrics().expandedSize.height(),
                                                              settings->shouldShowCommandStripHint());
        }));
    }
    // Live fixtures: the sections and their sample data, and the staged media card.
    auto* controller = qobject_cast<NotchPanelController*>(container.notchPanel());
    // The panel, the live store and the task store are required because they are dereferenced
    // below. The media and calendar coordinators are passed on as pointers, and their absence does
    // not prevent the fixtures.
    if (controller && container.liveActivities() && container.quickTaskStore()) {
        QPointer<RegressionBridge> channel(&bridge);
        fixtures.live = new RegressionLiveFixtures({*controller, *container.settings(), *container.liveActivities(),
                                                    *container.quickTaskStore(), container.mediaCoordinator(), container.calendarCoordinator(),
                                                    container.clock(),
                                                    [channel] {
                                                        if (channel)
                                                            channel->publish();
                                                    }},
                                                   &bridge);
        fixtures.live->connect(bridge);
    }
    // Clipboard fixtures: the clip sets, generated thumbnails, preview, zoom and hover.
    if (controller && container.clipboardStore()) {
        QPointer<RegressionBridge> channel(&bridge);
        QPointer<NotchPanelController> panel(controller);
        // The capture window is looked up at each call instead of being stored here, and is null
        // once the panel is gone.
        fixtures.clipboard = new RegressionClipboardFixtures({*controller, *container.clipboardStore(), &ClipboardHighlightService::shared(),
                                                              container.clock(), container.scheduler(), bridge.folders().mediaDirectory,
                                                              [panel]() -> QWindow* { return panel ? panel->window().captureWindow() : nullptr; },
                                                              [channel] {
                                                                  if (channel)
                                                                      channel->publish();
                                                              }},
                                                             &bridge);
        fixtures.clipboard->connect(bridge);
    }
    return fixtures;
}
