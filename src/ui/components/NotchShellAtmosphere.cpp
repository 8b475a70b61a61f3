/*
 * Maps the selected tab to two accents and their opacities. Clipboard and Tasks return fixed
 * values from the switch, while Live leaves it to choose between the artwork's colour and a fixed
 * pair.
 */
#include "NotchShellAtmosphere.h"

#include "IslandSystemColor.h"

using C = IslandSystemColor;

std::optional<NotchShellAtmosphere> NotchShellAtmosphere::resolved(std::optional<PanelTab> selectedTab,
                                                                   bool isExpandedShell,
                                                                   std::optional<QColor> cinemaPrimary)
{
    if (!isExpandedShell || !selectedTab)
        return std::nullopt;
    switch (*selectedTab) {
    case PanelTab::Clipboard:
        return NotchShellAtmosphere{C::cyan(), C::cyan(), 0.04, 0.028};
    case PanelTab::Tasks:
        return NotchShellAtmosphere{C::mint(), C::mint(), 0.038, 0.032};
    case PanelTab::Live:
        break;
    }
    // An invalid QColor counts as no artwork.
    if (cinemaPrimary && cinemaPrimary->isValid()) {
        QColor primary = *cinemaPrimary;
        // Drops the artwork colour's own alpha, so it does not weaken the glow on top of
        // trailingOpacity.
        primary.setAlphaF(1.0f);
        return NotchShellAtmosphere{C::cyan(), primary, 0.042, 0.048};
    }
    return NotchShellAtmosphere{C::srgb(0.62, 0.48, 0.95), C::mint(), 0.038, 0.034};
}
