#pragma once

class AppContainer;
class NotchPanelController;

// Connects the panel controller's calls into its neighbours to the container's stores: the task
// store (dismissal flag, composer, list navigation and focus, the hand-off from the Live tab) and
// the clipboard store (selection and list navigation). Every hook holds the store weakly and does
// nothing once it is gone.
struct PanelNeighbourWiring {
    static void connect(NotchPanelController& controller, AppContainer& container);
};
