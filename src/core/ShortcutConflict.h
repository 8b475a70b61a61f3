#pragma once

#include "ShortcutBinding.h"

#include <QSet>
#include <QString>
#include <optional>

inline size_t qHash(ShortcutBindingID id, size_t seed = 0)
{
    return ::qHash(int(id), seed);
}

// One clash between shortcuts, or a problem the keyboard layer met (then it names no binding).
struct ShortcutConflict {
    ShortcutConflict() = default;
    // The short form is the message when none is given.
    ShortcutConflict(ShortcutConflictSeverity severity, QSet<ShortcutBindingID> bindingIDs, QString message,
                     std::optional<QString> shortMessage = std::nullopt);

    // Severity, the ids' raw values sorted and joined with ",", and the message, with "|" between.
    QString id;
    ShortcutConflictSeverity severity = ShortcutConflictSeverity::info;
    QSet<ShortcutBindingID> bindingIDs;
    QString message;
    QString shortMessage;

    // The text beside one binding's picker (none: the short message).
    QString inlineMessage(std::optional<ShortcutBindingID> binding) const;

    bool operator==(const ShortcutConflict&) const = default;
};
