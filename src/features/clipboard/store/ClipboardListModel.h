#pragma once

#include "features/clipboard/persistence/ClipboardCatalogEntry.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QUuid>

class ClipboardStore;

// The listed clips (the store's filtered list, in display order) as a list model for the card
// strip: one row per clip, holding the clip's light record so that no payload is loaded for a row.
// It follows the store one event-loop turn later (the changes of one turn arrive together): a new
// clip is a row inserted, a deleted or trimmed one a row removed, a pin that moves a clip a row
// moved, a search that narrows or widens the list rows removed or inserted (a reset only when the
// change falls into many scattered runs), and a change in place a row's data changed.
class ClipboardListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        KindRole, // "text", "image", "file", "link", "unknown"
        TitleRole,
        SubtitleRole,
        PreviewRole,      // the first 600 characters of the clip's text
        PreviewStyleRole, // "plainText", "code"
        PinnedRole,
        SourceAppNameRole,
        SourceBundleIdentifierRole,
        CreatedAtRole,
        FileURLRole,
        HasThumbnailRole,
        QuickCopyLabelRole, // "⌘1" ... "⌘9" on the first nine rows, else empty
    };
    Q_ENUM(Role)

    // Scattered runs of removed or inserted rows beyond which one reset is cheaper.
    static constexpr qsizetype maximumRunsBeforeReset = 32;

    explicit ClipboardListModel(ClipboardStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    // The row of a listed clip, or -1.
    Q_INVOKABLE int rowOf(const QUuid& id) const;
    // Brings the rows in step with the store's list now (a sync is otherwise queued).
    void sync();

signals:
    void countChanged();

private:
    void scheduleSync();
    QList<QUuid> rowIDs() const;
    bool applyRemovals(const QList<ClipboardCatalogEntry>& next);
    bool applyInsertions(const QList<ClipboardCatalogEntry>& next);
    bool applyMove(const QList<ClipboardCatalogEntry>& next);

    QPointer<ClipboardStore> m_store;
    QList<ClipboardCatalogEntry> m_rows;
    bool m_syncQueued = false;
};
