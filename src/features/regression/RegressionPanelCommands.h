#pragma once

class NotchPanelController;
class RegressionBridge;

// Connects the regression channel and the panel controller both ways: the controller's own
// publishing reaches the bridge, the bridge gets the panel's snapshot fields and the window to
// capture, and the presentation commands (toggle, teaser, hover, task pill dismissal, the Live to
// Tasks hand-off) drive the controller. The controller must have been created with its
// regression switch on for its own steps to publish.
struct RegressionPanelCommands {
    static void connect(RegressionBridge& bridge, NotchPanelController& controller);
    // Where "handoffLiveTasksRegression" takes its visible row count from when "delta" is absent.
    static constexpr int defaultHandoffRowCount = 2;
};
