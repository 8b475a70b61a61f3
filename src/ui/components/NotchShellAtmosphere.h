#pragma once

#include "core/PanelTab.h"

#include <QColor>
#include <optional>

// The faint colour the open island is tinted with, by tab: one glow from the top-leading corner
// and one from the bottom-trailing corner.
struct NotchShellAtmosphere {
    QColor leadingAccent;
    QColor trailingAccent;
    double leadingOpacity = 0;
    double trailingOpacity = 0;

    // None while the shell is not expanded or no tab is selected (settings, mirror). On the Live
    // tab the trailing glow takes the now-playing artwork's primary colour when there is one.
    static std::optional<NotchShellAtmosphere> resolved(std::optional<PanelTab> selectedTab, bool isExpandedShell,
                                                        std::optional<QColor> cinemaPrimary);

    bool operator==(const NotchShellAtmosphere&) const = default;
};
