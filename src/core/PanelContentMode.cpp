/*
 * Turns a content mode into its title, taking the tab's raw value for tab modes.
 */
#include "PanelContentMode.h"

QString PanelContentMode::title() const
{
    switch (kind) {
    case Kind::Settings:
        return QStringLiteral("Settings");
    case Kind::Mirror:
        return QStringLiteral("Mirror");
    case Kind::Tab:
        return PanelTabs::rawValue(tab);
    }
    return PanelTabs::rawValue(tab);
}
