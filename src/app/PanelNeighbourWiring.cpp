#include "PanelNeighbourWiring.h"

#include "app/AppContainer.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "features/media/MediaCoordinator.h"
#include "features/mirror/CameraMirrorService.h"
#include "features/notch/KeyboardShortcutManager.h"
#include "features/notch/NotchPanelController.h"
#include "features/settings/SettingsServices.h"
#include "features/tasks/LiveTaskPriorityPolicy.h"
#include "features/tasks/QuickTaskCalendar.h"
#include "features/tasks/QuickTaskCaptureService.h"
#include "features/tasks/QuickTaskReminderCoordinator.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/Clock.h"
#include "platform/PanelWindow.h"

#include <QPointer>
#include <QWindow>

void PanelNeighbourWiring::connect(NotchPanelController& controller, AppContainer& container)
{
    NotchPanelNeighbours& n = controller.neighbours;

    // The camera mirror starts when the island has opened on Mirror and stops when it is left.
    if (CameraMirrorService* camera = container.cameraMirrorService()) {
        QPointer<CameraMirrorService> mirror(camera);
        n.startCameraMirror = [mirror](bool hardwareNotch) {
            if (mirror)
                mirror->start(hardwareNotch ? CameraMirrorDisplayContext::HardwareNotch : CameraMirrorDisplayContext::ExternalDisplay);
        };
        n.stopCameraMirror = [mirror] {
            if (mirror)
                mirror->stop();
        };
    }

    // The help sheet's open-section posts reach every settings surface, the window's too.
    if (SettingsServices* settings = container.settingsServices())
        QObject::connect(&controller, &NotchPanelController::settingsSectionRequested, &settings->notifier(), &SettingsSectionNotifier::post);

    if (QuickTaskStore* store = container.quickTaskStore()) {
        QPointer<QuickTaskStore> tasks(store);
        n.taskStore = store;
        n.setTasksPanelDismissing = [tasks](bool dismissing) {
            if (tasks)
                tasks->browser().setPanelDismissing(dismissing);
        };
        n.isTaskCreateOpen = [tasks] { return tasks && tasks->composer().isTaskCreateOpen(); };
        n.closeCreateComposerForPanelDismiss = [tasks] {
            if (tasks)
                tasks->composer().closeCreateComposerForPanelDismiss();
        };
        n.activateTasksListNavigation = [tasks] {
            if (tasks)
                tasks->browser().activateTasksListNavigation();
        };
        n.focusTasksList = [tasks] {
            if (tasks)
                tasks->browser().requestTasksListFocus();
        };
        Clock* clock = &container.clock();
        n.prepareTasksHandoffFromLive = [tasks, clock](std::optional<int> visibleRowCount) {
            if (!tasks)
                return;
            tasks->browser().selectLiveTask(std::nullopt);
            if (tasks->browser().filter() != QuickTaskFilter::Upcoming)
                tasks->browser().selectFilter(QuickTaskFilter::Upcoming);
            // Tasks the Live card could not show: one urgent task opens, several are highlighted.
            std::optional<LiveTaskHandoffPresentation> handoff;
            if (visibleRowCount) {
                const QDateTime now = clock->now();
                const QuickTaskCalendar calendar = QuickTaskCalendar::current();
                handoff = LiveTaskPriorityPolicy::handoffPresentation(
                    LiveTaskPriorityPolicy::prioritizedTasks(tasks->list().upcomingTasks(), now, calendar), *visibleRowCount,
                    now, calendar);
            }
            if (handoff) {
                tasks->handoff().prepareLiveTasksHandoff(*handoff);
            } else {
                const QList<QuickTask> visible = tasks->browser().visibleTasks();
                tasks->browser().prepareSelectionForTasksHandoff(visible.isEmpty() ? std::nullopt
                                                                                   : std::optional<QuickTask>(visible.first()));
            }
        };
        // The compact pills' task: opened in the Tasks tab, completed, snoozed or put off.
        n.openTaskDetail = [tasks](const QUuid& id) {
            const std::optional<QuickTask> task = tasks ? tasks->list().task(id) : std::nullopt;
            if (!task)
                return false;
            // Selected so the coming tab switch keeps it, and left as the detail to open: the
            // Tasks tab opens it when it appears, whatever its filter.
            tasks->browser().prepareSelectionForTasksHandoff(task);
            tasks->browser().requestOpenDetail(*task);
            return true;
        };
        if (QuickTaskReminderCoordinator* coordinator = container.quickTaskReminderCoordinator()) {
            QPointer<QuickTaskReminderCoordinator> reminders(coordinator);
            n.completeReminder = [reminders, clock](const QUuid& id) {
                return reminders && reminders->completeReminder(id, clock->now());
            };
            n.snoozeReminder = [reminders, clock](const QUuid& id) {
                return reminders && reminders->snoozeReminder(id, clock->now());
            };
            n.deferReminder = [reminders, clock](const QUuid& id) {
                if (reminders)
                    reminders->deferReminder(id, clock->now());
            };
        }
    }

    // Quick add takes the selection through the capture service and tells the keyboard manager
    // about its chord, so the Alt layer holds back while the chord is down.
    n.captureService = container.quickTaskCaptureService();
    if (KeyboardShortcutManager* manager = container.keyboardShortcutManager()) {
        QPointer<KeyboardShortcutManager> keyboard(manager);
        n.quickAddChordActivated = [keyboard] {
            if (keyboard)
                keyboard->noteQuickAddChordActivated();
        };
        n.quickAddChordSessionEnded = [keyboard](double suppressUntil) {
            if (keyboard)
                keyboard->noteQuickAddChordSessionEnded(suppressUntil);
        };
        n.clearQuickAddChordDismissSuppression = [keyboard] {
            if (keyboard)
                keyboard->clearQuickAddChordDismissSuppression();
        };
        QPointer<NotchPanelController> panel(&controller);
        n.releaseQuickAddKeys = [keyboard, panel](bool toIsland) {
            if (!keyboard)
                return;
            const QWindow* island = toIsland && panel ? panel->window().captureWindow() : nullptr;
            keyboard->releaseQuickAddKeys(island ? quint64(island->winId()) : 0);
        };
    }

    // The media coordinator runs while the island is open: the controller starts it at launch and
    // stops it at the end of dismissal.
    if (MediaCoordinator* coordinator = container.mediaCoordinator()) {
        QPointer<MediaCoordinator> media(coordinator);
        n.startMedia = [media] {
            if (media)
                media->startIfNeeded();
        };
        n.stopMedia = [media] {
            if (media)
                media->stop();
        };
    }

    if (ClipboardStore* store = container.clipboardStore()) {
        QPointer<ClipboardStore> clipboard(store);
        n.clipboardStore = store;
        // A closed preview gives the island its keyboard focus back.
        QObject::connect(store, &ClipboardStore::previewPresentationDidChange, &controller, [&controller, clipboard] {
            controller.clipboardPreviewPresentationChanged(clipboard && clipboard->previewedItemID().has_value());
        });
        n.resetClipboardSelectionToHome = [clipboard] {
            if (clipboard)
                clipboard->resetSelectionToHome();
        };
        n.activateClipboardListNavigation = [clipboard] {
            if (clipboard)
                clipboard->activateClipboardListNavigation();
        };
    }
}
