/*
 * Turns tabs and content modes into an order, symbol names and a slide direction. Directions
 * between tabs come from comparing order indexes; settings and mirror have no index and are placed
 * at the two ends by the order of the tests.
 */
#include "PanelTabPresentation.h"

int PanelTabPresentation::orderIndex(PanelTab tab)
{
    switch (tab) {
    case PanelTab::Live:
        return 0;
    case PanelTab::Clipboard:
        return 1;
    case PanelTab::Tasks:
        return 2;
    }
    return 0;
}

QString PanelTabPresentation::symbolName(PanelTab tab)
{
    switch (tab) {
    case PanelTab::Live:
        return QStringLiteral("sparkles");
    case PanelTab::Clipboard:
        return QStringLiteral("doc.on.clipboard");
    case PanelTab::Tasks:
        return QStringLiteral("checklist");
    }
    return {};
}

double PanelTabPresentation::transitionDirection(PanelTab from, PanelTab to)
{
    const int a = orderIndex(from);
    const int b = orderIndex(to);
    if (a == b)
        return 0;
    return b > a ? 1 : -1;
}

double PanelTabPresentation::transitionDirection(const PanelContentMode& previous, const PanelContentMode& next)
{
    using Kind = PanelContentMode::Kind;
    // Must come before the kind tests, or settings to settings would return 1.
    if (next == previous)
        return 0;
    // Settings lies past the last tab, so this also settles mirror to settings as 1 before the
    // mirror tests are reached.
    if (next.kind == Kind::Settings)
        return 1;
    if (previous.kind == Kind::Settings)
        return -1;
    if (next.kind == Kind::Mirror)
        return -1;
    if (previous.kind == Kind::Mirror)
        return 1;
    // Both modes are tabs by now: Tasks (2) to Live (0) gives −1.
    return transitionDirection(previous.tab, next.tab);
}

QString PanelTabPresentation::kindName(const PanelContentMode& mode)
{
    switch (mode.kind) {
    case PanelContentMode::Kind::Tab:
        return QStringLiteral("tab");
    case PanelContentMode::Kind::Settings:
        return QStringLiteral("settings");
    case PanelContentMode::Kind::Mirror:
        return QStringLiteral("mirror");
    }
    return {};
}
