#include "RegressionWiring.h"

#include "app/AppContainer.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "features/notch/NotchPanelController.h"
#include "features/regression/RegressionBridge.h"
#include "features/regression/RegressionClipboardSnapshotProvider.h"
#include "features/regression/RegressionLiveSnapshotProvider.h"
#include "features/regression/RegressionPanelCommands.h"
#include "features/regression/RegressionTaskSnapshotProvider.h"
#include "features/tasks/QuickTaskStore.h"
#include "ui/views/NotchPanelPresentationValues.h"

#include <QPointer>
#include <memory>

void RegressionWiring::connect(RegressionBridge& bridge, AppContainer& container)
{
    // Panel controller: window frame, state machine, motion and content mode; the presentation
    // commands, the task pill's dismissal, the Live to Tasks hand-off and the capture window.
    if (auto* controller = qobject_cast<NotchPanelController*>(container.notchPanel()))
        RegressionPanelCommands::connect(bridge, *controller);
    // Task store: the task and composer fields.
    if (QuickTaskStore* tasks = container.quickTaskStore())
        bridge.addSnapshotProvider(std::make_unique<RegressionTaskSnapshotProvider>(*tasks));
    // Clipboard store: selection, listed and cached counts, search text, preview.
    if (ClipboardStore* clipboard = container.clipboardStore())
        bridge.addSnapshotProvider(std::make_unique<RegressionClipboardSnapshotProvider>(*clipboard));
    // Live store: the sections, the budget's heights, the media card's fit and the output name.
    if (LiveActivityStore* live = container.liveActivities()) {
        QPointer<QObject> panel(container.notchPanel());
        const SettingsStore* settings = container.settings();
        bridge.addSnapshotProvider(std::make_unique<RegressionLiveSnapshotProvider>(*settings, *live, [panel, settings] {
            auto* controller = qobject_cast<NotchPanelController*>(panel.data());
            if (!controller)
                return 0.0;
            return NotchPanelPresentationValues::contentHeightFor(controller->model()->metrics().expandedSize.height(),
                                                                  settings->shouldShowCommandStripHint());
        }));
    }
    // The Live fixtures register here as they arrive. The task
    // fixtures (RegressionTaskHooks) and the clipboard fixtures (RegressionClipboardHooks) arrive
    // with the panel's commands for them.
}
