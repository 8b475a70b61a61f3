#pragma once

#include "ClipboardHistoryPersistence.h"
#include "ClipboardPagedHistory.h"

#include <QThreadPool>
#include <memory>

// The clipboard history backend of the running application: the paged files of
// ClipboardPagedHistory, worked on by one worker thread of its own, one operation at a time in
// call order. Launch returns light catalog entries; heavy content is loaded one clip at a time.
class ClipboardPagedHistoryPersistence final : public ClipboardHistoryPersistence {
public:
    // `base` empty: the user's data folder (<data home>/Kalvor). Touches no file.
    ClipboardPagedHistoryPersistence(const QString& base, bool backupBeforeSave,
                                     std::shared_ptr<ClipboardHistoryFileSystem> files = nullptr);
    ClipboardPagedHistoryPersistence(const QString& base, bool backupBeforeSave,
                                     std::shared_ptr<ClipboardHistoryFileSystem> files, ClipboardPagedHistory::Limits limits);
    // Waits for the work already asked for.
    ~ClipboardPagedHistoryPersistence() override;

    bool defersHeavyPayloads() const override { return true; }
    bool supportsIncrementalChanges() const override { return true; }

    // After the catalog is handed back, files the catalog no longer names are cleaned up in the
    // background.
    QFuture<QList<ClipboardCatalogEntry>> loadCatalog(QList<ClipboardCatalogEntry> defaultValue) override;
    QFuture<QList<ClipboardItem>> load(QList<ClipboardItem> defaultValue) override;
    QFuture<void> save(QList<ClipboardItem> items) override;
    QFuture<void> applyChange(ClipboardPersistenceChange change) override;
    QFuture<bool> applyBatch(QList<ClipboardPersistenceChange> batch) override;
    QFuture<std::optional<ClipboardItemPayload>> loadPayload(QUuid itemID) override;
    QFuture<void> discardRemovedItems(QList<QUuid> ids) override;
    QFuture<void> compact() override;
    bool waitForIdle(int msecs) override;
    // The history's folder and the application folder above it.
    QStringList storageFolders() const override;

    // Paths, for tests and diagnostics (no file is touched).
    QString rootDirectory() const { return m_history->rootDirectory(); }
    QString manifestPath() const { return m_history->manifestPath(); }
    QString historyDirectory() const { return m_history->historyDirectory(); }

private:
    std::shared_ptr<ClipboardPagedHistory> m_history;
    QThreadPool m_worker;
};
