#pragma once

#include "core/PanelTab.h"

#include <QMetaType>
#include <QString>
#include <optional>

// What the open island shows: one of the three tabs, the embedded settings or the camera mirror.
struct PanelContentMode {
    enum class Kind { Tab,
                      Settings,
                      Mirror };

    Kind kind = Kind::Tab;
    // Meaningful only for Kind::Tab; kept at Live otherwise so that equality stays plain.
    PanelTab tab = PanelTab::Live;

    static PanelContentMode forTab(PanelTab tab) { return {Kind::Tab, tab}; }
    static PanelContentMode settings() { return {Kind::Settings, PanelTab::Live}; }
    static PanelContentMode mirror() { return {Kind::Mirror, PanelTab::Live}; }

    // The tab of a tab mode; none for settings and mirror.
    std::optional<PanelTab> selectedTab() const
    {
        if (kind == Kind::Tab)
            return tab;
        return std::nullopt;
    }

    // "Settings", "Mirror", or the tab's raw value.
    QString title() const;

    bool operator==(const PanelContentMode&) const = default;
};

Q_DECLARE_METATYPE(PanelContentMode)
