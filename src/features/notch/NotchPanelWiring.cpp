/*
 * Turns monitor signals into controller calls: pointer reports present, dismiss or tease the
 * island, and a window change hands over the window the tracker holds at that moment.
 */
#include "NotchPanelWiring.h"

#include "MouseProximityMonitor.h"
#include "NotchPanelController.h"
#include "platform/ActiveWindowTracker.h"

#include <QPointer>

void NotchPanelWiring::connectHoverMonitor(MouseProximityMonitor& monitor, NotchPanelController& controller,
                                           bool connectReports)
{
    QPointer<NotchPanelController> weak(&controller);
    // A stored callback has no context object to end it, so the weak pointer covers a destroyed
    // controller. It is installed before the early return because it is needed with reports off
    // too.
    monitor.setActivePanelRectProvider([weak]() -> std::optional<ScreenRect> {
        return weak ? weak->hoverInteractionScreenFrame() : std::nullopt;
    });
    if (!connectReports)
        return;
    QObject::connect(&monitor, &MouseProximityMonitor::proximityChanged, &controller, [&controller](bool isNear) {
        if (isNear)
            controller.present(PanelPresentationReason::Hover, false);
        else
            controller.dismissHoverIfOutsideInteractionZone();
    });
    QObject::connect(&monitor, &MouseProximityMonitor::approachChanged, &controller, [&controller](bool approaching) {
        if (approaching)
            controller.showTeaser();
        else
            controller.hideTeaser();
    });
}

void NotchPanelWiring::connectFocusTracker(ActiveWindowTracker& tracker, NotchPanelController& controller)
{
    // Both references stay valid inside the lambda: Qt drops the connection when either sender or
    // context is destroyed.
    QObject::connect(&tracker, &ActiveWindowTracker::activeWindowChanged, &controller,
                     [&tracker, &controller] { controller.handleActiveWindowChanged(tracker.activeWindow()); });
}
