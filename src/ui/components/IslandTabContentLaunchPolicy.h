#pragma once

// The Clipboard tab turns on its keyboard list navigation only once the island has settled open.
struct IslandTabContentLaunchPolicy {
    static bool shouldActivateListNavigation(bool isPanelSettled) { return isPanelSettled; }
};
