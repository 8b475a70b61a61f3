// Saves that fail are kept and tried again: the queue over the real paged history, with the disk
// refusing writes (the fault-injecting file layer) and then taking them again.

#include "features/clipboard/persistence/ClipboardPagedHistoryPersistence.h"
#include "features/clipboard/persistence/ClipboardPersistenceQueue.h"
#include "features/clipboard/persistence/ClipboardRepeatedFailureLog.h"
#include "platform/fake/VirtualTime.h"
#include "support/LogCapture.h"
#include "tst_clipboard_fixtures.h"
#include "tst_paged_faultyfilesystem.h"

#include <QtTest>

using namespace ClipboardFixtures;
using Change = ClipboardPersistenceChange;
using Operation = FaultyFileSystem::Operation;

class PersistenceRetryTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<FaultyFileSystem> m_files;
    VirtualTime m_time;

    QList<QUuid> storedIDs()
    {
        QList<QUuid> ids;
        for (const ClipboardCatalogEntry& entry : ClipboardPagedHistory(m_dir.path(), true).loadCatalog({}))
            ids.append(entry.id);
        return ids;
    }
    // Lets the written batch's answer reach the queue.
    static void settle(ClipboardPersistenceQueue& queue)
    {
        QTRY_VERIFY(!queue.isFlushing());
    }

private slots:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_files = std::make_shared<FaultyFileSystem>();
    }

    void clipsCopiedWhileTheDiskIsFullAreWrittenOnceSpaceReturns()
    {
        ClipboardPagedHistoryPersistence persistence(m_dir.path(), true, m_files);
        ClipboardPersistenceQueue queue(persistence, m_time, m_time);
        m_files->fail(Operation::Write, "");
        LogCapture log;

        queue.enqueue(Change::prepend(heavy(1)));
        queue.enqueue(Change::prepend(text(2)));
        m_time.advance(0.3);
        settle(queue);
        // Nothing is lost: the batch waits for its next try.
        QVERIFY(queue.isRetrying());
        QCOMPARE(queue.retryDelay(), ClipboardPersistenceQueue::firstRetrySeconds);
        QCOMPARE(queue.pendingCount(), 2);

        // More copies while it stays full; every try fails the same way, and is logged once.
        for (int n = 3; n <= 6; ++n) {
            queue.enqueue(Change::prepend(text(n)));
            m_time.advance(queue.retryDelay() + 0.3);
            settle(queue);
        }
        QCOMPARE(queue.retryDelay(), 16.0);
        QCOMPARE(log.messagesContaining("No space left on device").size(), 1);
        QVERIFY(storedIDs().isEmpty());

        // Space returns: the next try writes everything, in order, and the count of the failures
        // is told once.
        m_files->heal();
        m_time.advance(queue.retryDelay() + 0.01);
        settle(queue);
        QVERIFY(!queue.isRetrying());
        QCOMPARE(queue.pendingCount(), 0);
        QCOMPARE(storedIDs(), (QList<QUuid>{idFor(6), idFor(5), idFor(4), idFor(3), idFor(2), idFor(1)}));
        QCOMPARE(ClipboardPagedHistory(m_dir.path(), true).loadPayload(idFor(1)), std::optional(ClipboardCatalogEntry::payload(heavy(1))));
        QCOMPARE(log.messagesContaining("No space left on device").size(), 2);
        QVERIFY(log.messagesContaining("No space left on device").last().contains("no longer failing"));
    }

    void retryDelayGrowsToItsCeiling()
    {
        ClipboardPagedHistoryPersistence persistence(m_dir.path(), true, m_files);
        ClipboardPersistenceQueue queue(persistence, m_time, m_time);
        m_files->fail(Operation::Write, "manifest.json");
        queue.enqueue(Change::prepend(text(1)));
        QList<double> delays;
        m_time.advance(0.3);
        for (int attempt = 0; attempt < 7; ++attempt) {
            settle(queue);
            delays.append(queue.retryDelay());
            m_time.advance(queue.retryDelay() + 0.01);
        }
        QCOMPARE(delays, (QList<double>{1, 2, 4, 8, 16, 30, 30}));
    }

    void aChangeInTheFolderRetriesAtOnce()
    {
        ClipboardPagedHistoryPersistence persistence(m_dir.path(), true, m_files);
        ClipboardPersistenceQueue queue(persistence, m_time, m_time);
        m_files->fail(Operation::Write, "manifest.json");
        queue.enqueue(Change::prepend(text(1)));
        m_time.advance(0.3);
        settle(queue);
        QVERIFY(queue.isRetrying());
        m_time.advance(queue.retryDelay() + 0.01);
        settle(queue);
        QCOMPARE(queue.retryDelay(), 2.0);

        // The folder is writable again (here: something changed in it): the next try comes a
        // second after the failed one, well before the 2 s of the backoff.
        m_files->heal();
        QVERIFY(writeAll(persistence.historyDirectory() + "/freed", "x"));
        QTest::qWait(300);
        m_time.advance(1.1);
        settle(queue);
        QVERIFY(!queue.isRetrying());
        QCOMPARE(storedIDs(), QList<QUuid>{idFor(1)});
    }

    void quitWritesWhatFailedBefore()
    {
        ClipboardPagedHistoryPersistence persistence(m_dir.path(), true, m_files);
        ClipboardPersistenceQueue queue(persistence, m_time, m_time);
        m_files->fail(Operation::Write, "manifest.json");
        queue.enqueue(Change::prepend(text(1)));
        queue.enqueue(Change::prepend(text(2)));
        m_time.advance(0.3);
        settle(queue);
        queue.enqueue(Change::removeItem(idFor(1)));
        m_files->heal();
        QVERIFY(queue.flushAndWait(5000));
        QCOMPARE(storedIDs(), QList<QUuid>{idFor(2)});
    }

    void repeatedFailureIsLoggedOnceWithACount()
    {
        qint64 now = 0;
        ClipboardRepeatedFailureLog failures("RetryTest", 60000);
        failures.setClock([&] { return now; });
        LogCapture log;
        for (int i = 0; i < 19; ++i) {
            failures.report("0003.json", ClipboardRepeatedFailureLog::Level::Error, "Failed to read 0003.json");
            now += 200;
        }
        // Another file is its own failure.
        failures.report("0004.json", ClipboardRepeatedFailureLog::Level::Warning, "Failed to read 0004.json");
        QCOMPARE(log.count(), 2);
        QCOMPARE(failures.untold("0003.json"), 18);
        // A minute on, the next one is logged with the count of those not told.
        now += 60000;
        failures.report("0003.json", ClipboardRepeatedFailureLog::Level::Error, "Failed to read 0003.json");
        QCOMPARE(log.count(), 3);
        QCOMPARE(log.lines().last().message, "Failed to read 0003.json (18 more times since it was last logged)");
        failures.report("0003.json", ClipboardRepeatedFailureLog::Level::Error, "Failed to read 0003.json");
        failures.clear("0003.json");
        QCOMPARE(log.count(), 4);
        QVERIFY(log.lines().last().message.endsWith("(1 more times since it was last logged; no longer failing)"));
        // Once over, it is logged at once again; a failure with nothing untold ends silently.
        failures.report("0003.json", ClipboardRepeatedFailureLog::Level::Error, "Failed to read 0003.json");
        failures.clear("0003.json");
        QCOMPARE(log.count(), 5);
    }
};

QTEST_GUILESS_MAIN(PersistenceRetryTest)
#include "tst_persistence_retry.moc"
