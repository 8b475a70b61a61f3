/*
 * Gives each row kind the string that the pane model hands to delegates under its "kind" role. The
 * strings are a contract with whatever compares them, and some differ from their enumerators, such
 * as "guarded" for GuardedToggle and "snooze" for SnoozePresets.
 */
#include "SettingsRow.h"

QString SettingsRow::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Caption:
        return QStringLiteral("caption");
    case Kind::Header:
        return QStringLiteral("header");
    case Kind::Toggle:
        return QStringLiteral("toggle");
    case Kind::GuardedToggle:
        return QStringLiteral("guarded");
    case Kind::Picker:
        return QStringLiteral("picker");
    case Kind::Slider:
        return QStringLiteral("slider");
    case Kind::Action:
        return QStringLiteral("action");
    case Kind::SnoozePresets:
        return QStringLiteral("snooze");
    case Kind::ReadOnly:
        return QStringLiteral("readonly");
    case Kind::Disclosure:
        return QStringLiteral("disclosure");
    case Kind::ResolveCard:
        return QStringLiteral("resolve");
    case Kind::Footnote:
        return QStringLiteral("footnote");
    case Kind::AboutHeader:
        return QStringLiteral("aboutHeader");
    }
    // Only a value outside the enum gets here and reads as an empty name.
    return {};
}
