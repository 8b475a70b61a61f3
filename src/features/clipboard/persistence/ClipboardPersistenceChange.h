#pragma once

#include "ClipboardCatalogEntry.h"
#include "features/clipboard/ClipboardItem.h"

#include <QList>
#include <QUuid>
#include <variant>

// One edit of the stored clipboard history, made by the store, queued, merged and handed to the
// history persistence. Lives only in memory; never encoded.
struct ClipboardPersistenceChange {
    // A new clip heads the list; an older listing of the same id goes away.
    struct Prepend {
        ClipboardItem item;
        bool operator==(const Prepend&) const = default;
    };
    // The clip's stored full record is (re)written; its place in the list is not part of it.
    struct UpsertItem {
        ClipboardItem item;
        bool operator==(const UpsertItem&) const = default;
    };
    // The complete catalog, in list order, replaces the stored one.
    struct ReplaceManifest {
        QList<ClipboardCatalogEntry> entries;
        bool operator==(const ReplaceManifest&) const = default;
    };
    // The user deleted this clip.
    struct RemoveItem {
        QUuid id;
        bool operator==(const RemoveItem&) const = default;
    };
    // These clips were dropped from the history (over the limit, clean-up); order matters for
    // equality.
    struct TrimItems {
        QList<QUuid> ids;
        bool operator==(const TrimItems&) const = default;
    };

    enum class Kind { Prepend,
                      UpsertItem,
                      ReplaceManifest,
                      RemoveItem,
                      TrimItems };

    std::variant<Prepend, UpsertItem, ReplaceManifest, RemoveItem, TrimItems> value;

    bool operator==(const ClipboardPersistenceChange&) const = default;

    static ClipboardPersistenceChange prepend(ClipboardItem item) { return {Prepend{std::move(item)}}; }
    static ClipboardPersistenceChange upsertItem(ClipboardItem item) { return {UpsertItem{std::move(item)}}; }
    static ClipboardPersistenceChange replaceManifest(QList<ClipboardCatalogEntry> entries) { return {ReplaceManifest{std::move(entries)}}; }
    static ClipboardPersistenceChange removeItem(QUuid id) { return {RemoveItem{id}}; }
    static ClipboardPersistenceChange trimItems(QList<QUuid> ids) { return {TrimItems{std::move(ids)}}; }

    Kind kind() const { return Kind(value.index()); }
    // The clip of a prepend or an upsert; null otherwise.
    const ClipboardItem* item() const;
    // Every id the change names (the clip's, the removed or trimmed ones; none for a manifest).
    QList<QUuid> ids() const;
    // "prepend", "upsertItem", ... for log lines (never the clip's content).
    static QString kindName(Kind kind);
};
