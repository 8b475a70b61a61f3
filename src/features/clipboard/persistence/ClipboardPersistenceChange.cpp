/*
 * Answers which clip or ids an edit concerns by testing which alternative the variant holds. A
 * prepend and an upsert share the path through item(), and a manifest falls through to an empty
 * list.
 */
#include "ClipboardPersistenceChange.h"

// The pointer leads into this change's own value, so it is valid only while the change lives and
// is not reassigned.
const ClipboardItem* ClipboardPersistenceChange::item() const
{
    if (const auto* prepend = std::get_if<Prepend>(&value))
        return &prepend->item;
    if (const auto* upsert = std::get_if<UpsertItem>(&value))
        return &upsert->item;
    return nullptr;
}

QList<QUuid> ClipboardPersistenceChange::ids() const
{
    if (const ClipboardItem* clip = item())
        return {clip->id};
    if (const auto* remove = std::get_if<RemoveItem>(&value))
        return {remove->id};
    if (const auto* trim = std::get_if<TrimItems>(&value))
        return trim->ids;
    return {};
}

QString ClipboardPersistenceChange::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Prepend:
        return QStringLiteral("prepend");
    case Kind::UpsertItem:
        return QStringLiteral("upsertItem");
    case Kind::ReplaceManifest:
        return QStringLiteral("replaceManifest");
    case Kind::RemoveItem:
        return QStringLiteral("removeItem");
    case Kind::TrimItems:
        return QStringLiteral("trimItems");
    }
    return {};
}
