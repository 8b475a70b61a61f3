#pragma once

#include <QList>
#include <QString>
#include <optional>

// The sections of the settings, in sidebar order. A section is known by its title, which is also
// what the sidebar, the pane title and the open-section request carry.
enum class SettingsPanelSection { General,
                                  Live,
                                  Clipboard,
                                  Tasks,
                                  Shortcut,
                                  Permissions,
                                  About };

namespace SettingsPanelSections {
QList<SettingsPanelSection> allCases();
QString title(SettingsPanelSection section);
QString symbolName(SettingsPanelSection section);
// The section whose title is exactly `rawValue` (case and blanks count); none otherwise.
std::optional<SettingsPanelSection> fromRawValue(const QString& rawValue);
} // namespace SettingsPanelSections

// The surface a settings view is drawn on, with the sidebar metrics of each.
enum class SettingsSplitStyle { Window,
                                Island };

struct SettingsSplitMetrics {
    double sidebarWidth;
    double rowHeight;
    double rowSpacing;
    double sidebarPadding;
    static SettingsSplitMetrics of(SettingsSplitStyle style);
};

// The island's sidebar fits every section row into the pane height.
struct SettingsIslandSidebarLayout {
    static int sectionCount();
    // Between 24 and 30 points; a height that is not a number gives the smallest row.
    static double rowHeight(double paneHeight);
};
