#pragma once

class ActiveWindowTracker;
class MouseProximityMonitor;
class NotchPanelController;

// How the running application connects its monitors to the panel controller. Every connection
// has the controller as its context, so reports that arrive after it is gone do nothing, and the
// monitor's panel-rectangle query answers none.
struct NotchPanelWiring {
    // The open island's surroundings keep a hover alive. With `connectReports` (off while the
    // regression channel drives the island), hover enter presents, hover exit dismisses when the
    // pointer has left the island's surroundings, and approach shows and hides the teaser.
    static void connectHoverMonitor(MouseProximityMonitor& monitor, NotchPanelController& controller,
                                    bool connectReports);
    // Turning to another window closes the island (unless the pointer is still near it).
    static void connectFocusTracker(ActiveWindowTracker& tracker, NotchPanelController& controller);
};
