/*
 * Installs callbacks on both sides once; afterwards all traffic between the bridge and the
 * controller runs through them. They hold guarded pointers, so either object may go first: a
 * publish without a bridge does nothing, and a capture without a panel gets no window. A command
 * without a panel does nothing to it but still asks for a publish.
 */
#include "RegressionPanelCommands.h"

#include "RegressionBridge.h"
#include "RegressionPanelSnapshotProvider.h"
#include "features/notch/NotchPanelController.h"
#include "platform/PanelWindow.h"

#include <QPointer>
#include <QWindow>

void RegressionPanelCommands::connect(RegressionBridge& bridge, NotchPanelController& controller)
{
    QPointer<RegressionBridge> weakBridge(&bridge);
    // The override travels in the publish context, where the panel's snapshot provider prefers it
    // to the model's own morph progress.
    controller.neighbours.publishRegressionSnapshot = [weakBridge](std::optional<double> progressOverride) {
        if (weakBridge)
            weakBridge->publish({progressOverride});
    };
    bridge.addSnapshotProvider(std::make_unique<RegressionPanelSnapshotProvider>(controller));

    QPointer<NotchPanelController> panel(&controller);
    bridge.setCaptureWindow([panel]() -> QWindow* {
        if (!panel)
            return nullptr;
        return panel->window().captureWindow();
    });

    // Each controller step publishes by itself; the bridge publishes once more when the command
    // has returned, so the harness always finds the state the command left.
    auto on = [&bridge, panel](RegressionCommand command, std::function<void(NotchPanelController&,
                                                                             const RegressionCommandParameters&)>
                                                              run) {
        // The handler outlives this function, so it copies `panel` and `run`; the bridge reference
        // is used only while registering.
        bridge.setCommandHandler(command, [panel, run](const RegressionCommandParameters& parameters) {
            if (panel)
                run(*panel, parameters);
            return RegressionCommandOutcome::Publish;
        });
    };
    on(RegressionCommand::ToggleExpanded, [](NotchPanelController& c, const auto&) {
        c.toggle(PanelPresentationReason::Explicit);
    });
    on(RegressionCommand::ShowTeaser, [](NotchPanelController& c, const auto&) { c.showTeaser(); });
    on(RegressionCommand::HideTeaser, [](NotchPanelController& c, const auto&) { c.hideTeaser(); });
    on(RegressionCommand::PresentHover, [](NotchPanelController& c, const auto&) {
        c.present(PanelPresentationReason::Hover);
    });
    on(RegressionCommand::DismissHover, [](NotchPanelController& c, const auto&) {
        c.dismiss(PanelPresentationReason::Hover);
    });
    on(RegressionCommand::DismissTaskReminder, [](NotchPanelController& c, const auto&) {
        // Generation and motion profile are taken when the command runs, not when it is
        // registered, so the dismissal gets the current ones.
        const qint64 generation = c.nextMotionGeneration();
        c.dismissCompactTaskPill(PanelState::TaskReminder, false, generation, c.currentMotionProfile());
    });
    on(RegressionCommand::HandoffLiveTasksRegression, [](NotchPanelController& c, const RegressionCommandParameters& p) {
        // Only an absent delta becomes 2; a delta of 0 counts as given and is passed on.
        c.openTasksFromLive(p.moveDelta.value_or(defaultHandoffRowCount));
    });
}
