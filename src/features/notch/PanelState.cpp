/*
 * Maps each island state to a fixed text name through one switch.
 */
#include "PanelState.h"

QString PanelStates::name(PanelState state)
{
    switch (state) {
    case PanelState::Collapsed:
        return QStringLiteral("collapsed");
    case PanelState::ApproachGlow:
        return QStringLiteral("approachGlow");
    case PanelState::Teasing:
        return QStringLiteral("teasing");
    case PanelState::QuickTaskSuccess:
        return QStringLiteral("quickTaskSuccess");
    case PanelState::TaskReminder:
        return QStringLiteral("taskReminder");
    case PanelState::Expanding:
        return QStringLiteral("expanding");
    case PanelState::Expanded:
        return QStringLiteral("expanded");
    case PanelState::Dismissing:
        return QStringLiteral("dismissing");
    }
    // Reached only by a value outside the enum. The switch has no default label, so compilers that
    // check switches can report a state added without a name.
    return QStringLiteral("collapsed");
}
