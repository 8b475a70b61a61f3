/*
 * Builds one conflict record, with an id derived from its content, and words the text shown beside
 * a single binding.
 */
#include "ShortcutConflict.h"

#include "ShortcutConflictAnalyzer.h"

#include <QStringList>

ShortcutConflict::ShortcutConflict(ShortcutConflictSeverity severity_, QSet<ShortcutBindingID> bindingIDs_,
                                   QString message_, std::optional<QString> shortMessage_)
    : severity(severity_)
    , bindingIDs(std::move(bindingIDs_))
    , message(std::move(message_))
    , shortMessage(shortMessage_ ? *shortMessage_ : message)
{
    // A set has no fixed iteration order; sorting gives equal conflicts the same id, such as
    // "2|hyperLive,hyperToggle|" followed by the message.
    QStringList raw;
    for (ShortcutBindingID binding : std::as_const(bindingIDs))
        raw << ShortcutBindingIDs::rawValue(binding);
    raw.sort();
    id = QString::number(int(severity)) + QLatin1Char('|') + raw.join(QLatin1Char(',')) + QLatin1Char('|') + message;
}

QString ShortcutConflict::inlineMessage(std::optional<ShortcutBindingID> binding) const
{
    if (!binding || bindingIDs.size() < 2)
        return shortMessage;
    QSet<ShortcutBindingID> others = bindingIDs;
    // For an error between hyperToggle and hyperLive, asking for hyperToggle leaves hyperLive,
    // which reads "Also used by Live".
    others.remove(*binding);
    const QString list = ShortcutConflictAnalyzer::englishList(ShortcutConflictAnalyzer::labels(others));
    switch (severity) {
    case ShortcutConflictSeverity::error:
        return QStringLiteral("Also used by ") + list;
    case ShortcutConflictSeverity::warning:
        return QStringLiteral("May clash with ") + list;
    case ShortcutConflictSeverity::info:
        break;
    }
    return shortMessage;
}
