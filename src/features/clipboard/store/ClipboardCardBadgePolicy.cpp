/*
 * Turns a zero-based card position into its quick-copy label, or none outside 0 to 8.
 */
#include "ClipboardCardBadgePolicy.h"

std::optional<QString> ClipboardCardBadgePolicy::quickCopyLabel(qsizetype visibleIndex)
{
    if (visibleIndex < 0 || visibleIndex > 8)
        return std::nullopt;
    return QStringLiteral("⌘%1").arg(visibleIndex + 1);
}
