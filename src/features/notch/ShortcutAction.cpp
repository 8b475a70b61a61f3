/*
 * Turns an action into a short fixed text, adding the tab or the hint only for the kinds that use
 * them.
 */
#include "ShortcutAction.h"

QString ShortcutAction::description() const
{
    switch (kind) {
    case Kind::Toggle:
        return QStringLiteral("toggle");
    case Kind::PresentCommandSession:
        return showVisualHint ? QStringLiteral("presentCommandSession(hint)") : QStringLiteral("presentCommandSession");
    case Kind::OpenTab:
        return QStringLiteral("openTab(%1)").arg(PanelTabs::rawValue(tab));
    case Kind::OpenSettings:
        return QStringLiteral("openSettings");
    case Kind::OpenMirror:
        return QStringLiteral("openMirror");
    case Kind::QuickAddTask:
        return QStringLiteral("quickAddTask");
    case Kind::ShowShortcutHelp:
        return QStringLiteral("showShortcutHelp");
    case Kind::Dismiss:
        return QStringLiteral("dismiss");
    }
    // Reached only if kind holds no listed enumerator; having no default case lets compilers warn
    // about an unhandled new kind.
    return QString();
}
