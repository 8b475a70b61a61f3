#pragma once

#include <QMetaType>
#include <QString>
#include <array>
#include <optional>

// The island's three tabs, in their display order.
enum class PanelTab { Live,
                      Clipboard,
                      Tasks };

struct PanelTabs {
    static constexpr std::array<PanelTab, 3> all{PanelTab::Live, PanelTab::Clipboard, PanelTab::Tasks};
    // "Live", "Clipboard", "Tasks": the stored form and the title.
    static QString rawValue(PanelTab tab);
    // Exact, case-sensitive match of a stored raw value.
    static std::optional<PanelTab> fromRawValue(const QString& raw);
};

Q_DECLARE_METATYPE(PanelTab)
