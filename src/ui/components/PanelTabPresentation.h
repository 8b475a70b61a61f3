#pragma once

#include "core/PanelContentMode.h"
#include "core/PanelTab.h"

#include <QString>

// What the header and the content transition need to know about tabs and content modes: the
// tab order, each tab's symbol and the direction in which content slides between two modes.
struct PanelTabPresentation {
    static int orderIndex(PanelTab tab);
    // Name of the bundled symbol of the tab button.
    static QString symbolName(PanelTab tab);
    // 0 for the same tab, +1 towards a later tab, −1 towards an earlier one.
    static double transitionDirection(PanelTab from, PanelTab to);
    // The sign of the step along mirror, Live, Clipboard, Tasks, settings (from the previous mode
    // to the next).
    static double transitionDirection(const PanelContentMode& previous, const PanelContentMode& next);
    // "tab", "settings" or "mirror".
    static QString kindName(const PanelContentMode& mode);
};
