#pragma once

#include "features/clipboard/persistence/ClipboardCatalogEntry.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QUuid>

class ClipboardStore;

// The listed clips (the store's filtered list, in display order) as a list model for the card
// strip: one row per clip. A row holds only the clip's id; its values are read from the store's
// light record of the clip (no payload is loaded for a row, and the records are not copied). Right
// after a sync row N is the store's listed clip N; in between, a row finds its record by id, and
// a row whose clip has already left (its removal arrives with the next sync) reads empty values.
// It follows the store one event-loop turn later (the changes of one turn arrive together): a new
// clip is a row inserted, a deleted or trimmed one a row removed, a pin that moves a clip a row
// moved, a search that narrows or widens the list rows removed or inserted (every row replaced at
// once only when the change falls into many scattered runs), and a change in place a row's data
// changed. It never resets: a reset makes the strip drop the cards it shows, while rows removed
// and inserted let it hand those cards to the rows that come in.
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

    // Scattered runs of removed or inserted rows beyond which every row is replaced at once. Runs
    // keep the cards of the rows that stay, while replacing every row hands each card shown to
    // another clip, so the bound is high: a keystroke in a search over 10 000 clips costs less
    // in runs.
    static constexpr qsizetype maximumRunsBeforeReplacingAll = 1024;

    explicit ClipboardListModel(ClipboardStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rowIDs.size()); }
    // The row of a listed clip, or -1.
    Q_INVOKABLE int rowOf(const QUuid& id) const;
    // Brings the rows in step with the store's list now (a sync is otherwise queued).
    void sync();

signals:
    void countChanged();
    // Emitted after the rows have taken the store's current list.
    void synced();
    // Emitted within a sync between the removal of rows and the insertion of others.
    void rowsRemovedBeforeInsertion();

private:
    void scheduleSync();
    // The light record behind a row, or null when its clip has left the store's list.
    const ClipboardCatalogEntry* entryAt(qsizetype row) const;
    bool applyRemovals(const QList<QUuid>& next);
    bool applyInsertions(const QList<QUuid>& next);
    bool applyMove(const QList<QUuid>& next);
    void replaceAllRows(const QList<QUuid>& next);

    QPointer<ClipboardStore> m_store;
    QList<QUuid> m_rowIDs;
    bool m_syncQueued = false;
};
