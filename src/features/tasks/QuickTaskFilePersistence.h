#pragma once

#include "QuickTaskCoding.h"
#include "QuickTaskPersistence.h"

// "quick-tasks.json" in the application's folder, with no backup copy. A file that cannot be read
// (or is larger than the file store's cap) is moved aside, and a symbolic link in its place is
// set aside unfollowed (both logged under "QuickTaskStore"), before anything is written there. A
// save that fails (a full disk, a read-only folder) keeps the list in memory and is tried again
// until it succeeds.
class QuickTaskFilePersistence final : public QuickTaskPersistence {
public:
    static constexpr const char* fileName = "quick-tasks.json";
    static constexpr const char* loggerCategory = "QuickTaskStore";

    // The file lives in <base>/Kalvor/; `base` empty: the user's data folder, so the file is
    // AppFolder::path()/quick-tasks.json. `files`: the file layer (the real files when none).
    explicit QuickTaskFilePersistence(const QString& base = QString(), std::shared_ptr<DataFileSystem> files = {},
                                      JSONFileSaveRetryPolicy retry = {});

    // The futures handed out are continuations of the file store's own: waiting on a future that
    // is still queued would otherwise run its work at once on the waiting thread (Qt lets a
    // waiter take a queued job), ahead of the saves queued before it.
    QFuture<QList<QuickTask>> load(QList<QuickTask> defaultValue) override;
    QFuture<void> save(QList<QuickTask> tasks) override;

    QString filePath() const { return m_store.filePath(); }
    // Tries once more to write a list that could not be written before, then waits (blocking,
    // bounded) for queued saves; for the application's quit path.
    bool waitForIdle(int msecs) { return m_store.flush(msecs); }
    bool isRetryingSave() const { return m_store.isRetryingSave(); }

private:
    JSONFileStore<QList<QuickTask>> m_store;
};
