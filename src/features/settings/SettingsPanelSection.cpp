/*
 * Holds the fixed facts about the settings sections and the sidebar that lists them. The order in
 * allCases drives the lookup by title and the number of rows the island sidebar must fit. Titles
 * double as identifiers, so changing one also changes which open-section requests match.
 */
#include "SettingsPanelSection.h"

#include <algorithm>
#include <cmath>

namespace SettingsPanelSections {

QList<SettingsPanelSection> allCases()
{
    return {SettingsPanelSection::General, SettingsPanelSection::Live, SettingsPanelSection::Clipboard,
            SettingsPanelSection::Tasks, SettingsPanelSection::Shortcut, SettingsPanelSection::Permissions,
            SettingsPanelSection::About};
}

QString title(SettingsPanelSection section)
{
    switch (section) {
    case SettingsPanelSection::General:
        return QStringLiteral("General");
    case SettingsPanelSection::Live:
        return QStringLiteral("Live");
    case SettingsPanelSection::Clipboard:
        return QStringLiteral("Clipboard");
    case SettingsPanelSection::Tasks:
        return QStringLiteral("Tasks");
    // The title is plural while the enumerator is not: "Shortcuts" finds this section, "Shortcut"
    // finds none.
    case SettingsPanelSection::Shortcut:
        return QStringLiteral("Shortcuts");
    case SettingsPanelSection::Permissions:
        return QStringLiteral("Permissions");
    case SettingsPanelSection::About:
        return QStringLiteral("About");
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // about a section left out.
    return {};
}

QString symbolName(SettingsPanelSection section)
{
    switch (section) {
    case SettingsPanelSection::General:
        return QStringLiteral("switch.2");
    case SettingsPanelSection::Live:
        return QStringLiteral("waveform.path");
    case SettingsPanelSection::Clipboard:
        return QStringLiteral("doc.on.clipboard");
    case SettingsPanelSection::Tasks:
        return QStringLiteral("checklist");
    case SettingsPanelSection::Shortcut:
        return QStringLiteral("keyboard");
    case SettingsPanelSection::Permissions:
        return QStringLiteral("lock.shield");
    case SettingsPanelSection::About:
        return QStringLiteral("info.circle");
    }
    return {};
}

std::optional<SettingsPanelSection> fromRawValue(const QString& rawValue)
{
    // Titles are short; anything longer cannot be one and is not compared.
    if (rawValue.size() > 32)
        return std::nullopt;
    for (SettingsPanelSection section : allCases()) {
        if (title(section) == rawValue)
            return section;
    }
    return std::nullopt;
}

} // namespace SettingsPanelSections

SettingsSplitMetrics SettingsSplitMetrics::of(SettingsSplitStyle style)
{
    // Values follow the field order: sidebar width, row height, row spacing, sidebar padding.
    if (style == SettingsSplitStyle::Window)
        return {170.0, 38.0, 4.0, 12.0};
    return {132.0, 24.0, 2.0, 6.0};
}

int SettingsIslandSidebarLayout::sectionCount()
{
    return int(SettingsPanelSections::allCases().size());
}

double SettingsIslandSidebarLayout::rowHeight(double paneHeight)
{
    const SettingsSplitMetrics island = SettingsSplitMetrics::of(SettingsSplitStyle::Island);
    const int count = sectionCount();
    // Takes off the padding at both ends and the gaps between rows, then shares out the rest. With
    // seven sections, a height of 220 gives (220 - 12 - 12) / 7 = 28.
    const double fitted = (paneHeight - 2.0 * island.sidebarPadding - (count - 1) * island.rowSpacing) / count;
    // std::clamp would pass a NaN through, since every comparison with it is false.
    if (std::isnan(fitted))
        return 24.0;
    // Heights up to 192 give 24 and heights from 234 give 30; below 192 the rows together are
    // taller than the pane.
    return std::clamp(fitted, 24.0, 30.0);
}
