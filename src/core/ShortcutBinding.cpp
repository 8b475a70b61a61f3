/*
 * Gives each configurable shortcut and scope its raw text, and each shortcut its display label and
 * the groups it belongs to. Much of it leans on the numeric order of the enums in the header: the
 * list of bindings counts through it, the name tables are indexed by it, and two group tests
 * compare or shift by it. Adding or moving an enumerator means revisiting the tables, the loop's
 * end, the range test and the bit mask together.
 */
#include "ShortcutBinding.h"

QList<ShortcutBindingID> ShortcutBindingIDs::all()
{
    QList<ShortcutBindingID> ids;
    // Ends at clipboardDelete, which must stay the last enumerator; one added after it would be
    // left out.
    for (int i = 0; i <= int(ShortcutBindingID::clipboardDelete); ++i)
        ids << ShortcutBindingID(i);
    return ids;
}

QString ShortcutBindingIDs::rawValue(ShortcutBindingID id)
{
    // Indexed without a range check, so it needs one entry per enumerator, in the enum's order.
    static const char* const names[] = {
        "optionLayerLive",
        "optionLayerClipboard",
        "optionLayerTasks",
        "optionLayerSettings",
        "optionLayerMirror",
        "optionLayerHelp",
        "hyperToggle",
        "hyperLive",
        "hyperClipboard",
        "hyperTasks",
        "hyperSettings",
        "hyperMirror",
        "hyperHelp",
        "quickAdd",
        "tasksComplete",
        "tasksSnooze",
        "clipboardDelete",
    };
    return QString::fromLatin1(names[int(id)]);
}

QString ShortcutBindingIDs::displayLabel(ShortcutBindingID id)
{
    switch (id) {
    case ShortcutBindingID::optionLayerLive:
    case ShortcutBindingID::hyperLive:
        return QStringLiteral("Live");
    case ShortcutBindingID::optionLayerClipboard:
    case ShortcutBindingID::hyperClipboard:
        return QStringLiteral("Clipboard");
    case ShortcutBindingID::optionLayerTasks:
    case ShortcutBindingID::hyperTasks:
        return QStringLiteral("Tasks");
    case ShortcutBindingID::optionLayerSettings:
    case ShortcutBindingID::hyperSettings:
        return QStringLiteral("Settings");
    case ShortcutBindingID::optionLayerMirror:
    case ShortcutBindingID::hyperMirror:
        return QStringLiteral("Mirror");
    case ShortcutBindingID::optionLayerHelp:
    case ShortcutBindingID::hyperHelp:
        return QStringLiteral("Shortcut help");
    case ShortcutBindingID::hyperToggle:
        return QStringLiteral("Fallback key");
    case ShortcutBindingID::quickAdd:
        return QStringLiteral("Quick Add");
    case ShortcutBindingID::tasksComplete:
        return QStringLiteral("Complete task");
    case ShortcutBindingID::tasksSnooze:
        return QStringLiteral("Snooze task");
    case ShortcutBindingID::clipboardDelete:
        return QStringLiteral("Delete item");
    }
    return QString();
}

bool ShortcutBindingIDs::isSectionNavigationShortcut(ShortcutBindingID id)
{
    const int index = int(id);
    // Indexes 0 to 5 and 7 to 12 pass; hyperToggle, at 6, sits between the two runs and opens no
    // section.
    return index <= int(ShortcutBindingID::optionLayerHelp)
           || (index >= int(ShortcutBindingID::hyperLive) && index <= int(ShortcutBindingID::hyperHelp));
}

bool ShortcutBindingIDs::isAutoFixable(ShortcutBindingID id)
{
    // One bit per enumerator: 0xC07F sets bits 0 to 6 (the option-layer keys and hyperToggle), 14
    // (tasksComplete) and 15 (tasksSnooze). quickAdd is 13, where the bit is 0, so it is refused.
    return (0xC07Fu >> unsigned(id)) & 1u;
}

bool ShortcutBindingIDs::isOptionLayer(ShortcutBindingID id)
{
    // Goes by the raw text's prefix, so renaming a raw value can change the answer.
    return rawValue(id).startsWith(QStringLiteral("optionLayer"));
}

QList<ShortcutScope> ShortcutScopes::all()
{
    return {ShortcutScope::optionLayer, ShortcutScope::hyper, ShortcutScope::quickAddGlobal,
            ShortcutScope::tasksListPanel, ShortcutScope::clipboardList};
}

QString ShortcutScopes::rawValue(ShortcutScope scope)
{
    static const char* const names[] = {"optionLayer", "hyper", "quickAddGlobal", "tasksListPanel", "clipboardList"};
    return QString::fromLatin1(names[int(scope)]);
}
