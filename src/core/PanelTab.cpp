/*
 * Converts between the island's tabs and their stored text; fromRawValue tries rawValue on each
 * entry of PanelTabs::all, so both directions share one set of names.
 */
#include "PanelTab.h"

QString PanelTabs::rawValue(PanelTab tab)
{
    switch (tab) {
    case PanelTab::Live:
        return QStringLiteral("Live");
    case PanelTab::Clipboard:
        return QStringLiteral("Clipboard");
    case PanelTab::Tasks:
        return QStringLiteral("Tasks");
    }
    return QStringLiteral("Live");
}

std::optional<PanelTab> PanelTabs::fromRawValue(const QString& raw)
{
    for (PanelTab tab : all) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}
