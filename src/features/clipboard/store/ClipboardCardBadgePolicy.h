#pragma once

#include <QString>
#include <optional>

// The quick-copy badge of the first nine visible cards: "⌘1" to "⌘9" (Command is shown as Ctrl by
// the key-name formatter when drawn).
struct ClipboardCardBadgePolicy {
    static std::optional<QString> quickCopyLabel(qsizetype visibleIndex);
};
