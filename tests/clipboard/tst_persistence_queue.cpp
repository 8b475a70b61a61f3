// The persistence queue on the virtual clock: debounce, the 2 s ceiling, one batch at a time,
// the undo window for deleted content and the flush at quit.

#include "features/clipboard/persistence/ClipboardPersistenceQueue.h"
#include "platform/fake/VirtualTime.h"
#include "tst_clipboard_fixtures.h"

#include <QPromise>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace ClipboardFixtures;
using Change = ClipboardPersistenceChange;

namespace {

// Records every call with the virtual time it came at; can hold its answers back to play a slow
// disk.
class RecordingPersistence final : public ClipboardHistoryPersistence {
public:
    explicit RecordingPersistence(VirtualTime& time, bool incremental = true)
        : m_time(time)
        , m_incremental(incremental)
    { }

    struct Call {
        // The kind name of an applied change, or "save" or "discard". A save has no ids here; its
        // list is in saved.
        QString what;
        double at = 0;
        QList<QUuid> ids;
    };
    QList<Call> calls;
    QList<Change> applied;
    QList<QList<ClipboardItem>> saved;
    bool holdAnswers = false;

    bool defersHeavyPayloads() const override { return true; }
    bool supportsIncrementalChanges() const override { return m_incremental; }
    QFuture<QList<ClipboardItem>> load(QList<ClipboardItem> value) override { return QtFuture::makeReadyFuture(value); }
    QFuture<QList<ClipboardCatalogEntry>> loadCatalog(QList<ClipboardCatalogEntry> value) override { return QtFuture::makeReadyFuture(value); }
    QFuture<void> save(QList<ClipboardItem> items) override
    {
        saved.append(items);
        return answer("save", {});
    }
    QFuture<void> applyChange(Change change) override
    {
        applied.append(change);
        return answer(Change::kindName(change.kind()), change.ids());
    }
    QFuture<std::optional<ClipboardItemPayload>> loadPayload(QUuid) override { return QtFuture::makeReadyFuture(std::optional<ClipboardItemPayload>()); }
    QFuture<void> discardRemovedItems(QList<QUuid> ids) override { return answer("discard", ids); }
    // Plays a disk that finishes in time: the timeout is ignored, the held answers are given and
    // the result is true.
    bool waitForIdle(int) override
    {
        ++waits;
        releaseAll();
        return true;
    }

    void releaseAll()
    {
        // Finishing a promise can make the queue start its next batch at once, and that calls
        // answer(), which appends to m_held. Taking the list out first keeps the loop off a list
        // that grows, and leaves the new batch's answers held until the next releaseAll().
        auto held = std::move(m_held);
        m_held.clear();
        for (auto& promise : held)
            promise->finish();
    }
    int heldCount() const { return int(m_held.size()); }
    int waits = 0;

    QStringList whats() const
    {
        QStringList list;
        for (const Call& call : calls)
            list.append(call.what);
        return list;
    }

private:
    // Notes the call before it looks at holdAnswers, so a write counts as made while its answer is
    // still out. A held answer is a promise started but not finished: its future stays running
    // until releaseAll().
    QFuture<void> answer(const QString& what, const QList<QUuid>& ids)
    {
        calls.append({what, m_time.uptime(), ids});
        if (!holdAnswers)
            return QtFuture::makeReadyFuture();
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        m_held.append(promise);
        return promise->future();
    }

    VirtualTime& m_time;
    bool m_incremental;
    // Keeps the unfinished promises alive: destroying one would cancel its future, which is not
    // the same as a slow answer.
    QList<std::shared_ptr<QPromise<void>>> m_held;
};

} // namespace

// Runs the queue against the recording disk without real waiting: its timers fire inside
// time.advance(), so a test can stop just before and just after a deadline. Each test declares the
// clock, then the disk, then the queue, so the queue is destroyed before the two it was given.
class PersistenceQueueTest : public QObject {
    Q_OBJECT

private slots:
    void burstIsWrittenOnceAfterTheLastChange()
    {
        VirtualTime time;
        RecordingPersistence disk(time);
        ClipboardPersistenceQueue queue(disk, time, time);
        QSignalSpy pending(&queue, &ClipboardPersistenceQueue::pendingChangesChanged);
        queue.enqueue(Change::prepend(text(1)));
        time.advance(0.1);
        queue.enqueue(Change::prepend(text(2)));
        time.advance(0.1);
        queue.enqueue(Change::prepend(text(3)));
        QCOMPARE(queue.pendingCount(), 3);
        // The last change came at 0.2 and each change restarts the 0.25 s wait, so the batch is
        // due at 0.45: 0.44 is too early, 0.46 is past it.
        time.advance(0.24);
        QVERIFY(disk.calls.isEmpty());
        time.advance(0.02);
        QCOMPARE(disk.whats(), (QStringList{"prepend", "prepend", "prepend"}));
        // The time noted is the deadline, not the 0.46 where advance() ended: the clock stands at
        // 0.45 while the batch goes out.
        QCOMPARE(disk.calls.first().at, 0.45);
        QCOMPARE(queue.pendingCount(), 0);
        QCOMPARE(pending.count(), 4); // three enqueues, one hand-over

        // A change 0.3 s after the last one starts a batch of its own.
        queue.enqueue(Change::removeItem(idFor(1)));
        time.advance(0.3);
        QCOMPARE(disk.calls.size(), 4);
        QVERIFY(qFuzzyCompare(disk.calls.last().at, 0.46 + 0.25));
    }

    void emptyQueueWritesNothing()
    {
        VirtualTime time;
        RecordingPersistence disk(time);
        ClipboardPersistenceQueue queue(disk, time, time);
        time.advance(5);
        QVERIFY(queue.flushAndWait(100));
        QVERIFY(disk.calls.isEmpty());
    }

    void steadyChangesCannotHoldTheBatchBackPastTwoSeconds()
    {
        VirtualTime time;
        RecordingPersistence disk(time);
        ClipboardPersistenceQueue queue(disk, time, time);
        // Changes 0.2 s apart never leave the 0.25 s gap the wait needs, so during the loop only
        // the ceiling can send a batch.
        for (int n = 0; n < 25; ++n) {
            queue.enqueue(Change::prepend(text(n)));
            time.advance(0.2);
        }
        QList<double> batchTimes;
        // The calls of one batch carry the same time, so equal neighbours count as one batch.
        for (const auto& call : disk.calls) {
            if (batchTimes.isEmpty() || batchTimes.last() != call.at)
                batchTimes.append(call.at);
        }
        QCOMPARE(batchTimes.size(), 2);
        QVERIFY(qFuzzyCompare(batchTimes[0], 2.0));
        QVERIFY(batchTimes[1] - batchTimes[0] <= 2.0 + 1e-9);
        // The last change came at 4.8 and is due at 5.05, just after the loop ends at 5.0; this
        // lets the rest go out.
        time.advance(1);
        QCOMPARE(disk.calls.size(), 25);
        QCOMPARE(queue.pendingCount(), 0);
    }

    void aBatchWaitsForThePreviousOne()
    {
        VirtualTime time;
        RecordingPersistence disk(time);
        disk.holdAnswers = true;
        ClipboardPersistenceQueue queue(disk, time, time);
        QSignalSpy finished(&queue, &ClipboardPersistenceQueue::flushFinished);
        queue.enqueue(Change::prepend(text(1)));
        time.advance(0.3);
        QVERIFY(queue.isFlushing());
        QCOMPARE(disk.calls.size(), 1);

        queue.enqueue(Change::prepend(text(2)));
        queue.enqueue(Change::prepend(text(3)));
        // The wait of the two new changes ends at 0.55, but the first answer is still held.
        time.advance(1.0);
        QCOMPARE(disk.calls.size(), 1); // still writing the first batch
        QCOMPARE(queue.pendingCount(), 2);

        // The clock does not move here: the second batch's wait is already over, so the first
        // answer alone sends it.
        disk.releaseAll();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(disk.calls.size(), 3); // the second batch went at once
        QCOMPARE(disk.calls[1].ids, QList<QUuid>{idFor(2)});
        QCOMPARE(disk.calls[2].ids, QList<QUuid>{idFor(3)});
        disk.releaseAll();
        QCOMPARE(finished.count(), 2);
        QVERIFY(!queue.isFlushing());
    }

    void mergedBatchKeepsTheUndoAfterTheDelete()
    {
        VirtualTime time;
        RecordingPersistence disk(time);
        ClipboardPersistenceQueue queue(disk, time, time);
        const ClipboardItem a = heavy(1);
        queue.enqueue(Change::prepend(a));
        queue.enqueue(Change::removeItem(a.id));
        queue.enqueue(Change::upsertItem(a));
        queue.enqueue(Change::replaceManifest({ClipboardCatalogEntry::make(a, 0)}));
        time.advance(0.3);
        QCOMPARE(disk.whats(), (QStringList{"prepend", "removeItem", "upsertItem", "replaceManifest"}));
        // The clip came back within the batch: its content is not dropped later.
        QVERIFY(queue.heldRemovals().isEmpty());
        time.advance(60);
        QCOMPARE(disk.whats().count("discard"), 0);
    }

    void deletedContentIsDroppedWhenUndoIsNoLongerPossible()
    {
        VirtualTime time;
        RecordingPersistence disk(time);
        ClipboardPersistenceQueue queue(disk, time, time);
        queue.enqueue(Change::removeItem(idFor(1)));
        time.advance(1.0);
        queue.enqueue(Change::removeItem(idFor(2)));
        time.advance(1.0);
        QCOMPARE(queue.heldRemovals().size(), 2);
        // The window is about ten seconds and counts from the write, not from enqueue(): the clock
        // is now at 10.2, and the content goes at 10.25.
        time.advance(8.2); // the first removal was written at 0.25
        QCOMPARE(disk.whats().count("discard"), 0);
        time.advance(0.1);
        QCOMPARE(disk.whats().count("discard"), 1);
        QCOMPARE(disk.calls.last().ids, QList<QUuid>{idFor(1)});
        // The second removal was written at 1.25, so its own window ends at 11.25; the clock
        // reaches 11.3.
        time.advance(1.0);
        QCOMPARE(disk.whats().count("discard"), 2);
        QCOMPARE(disk.calls.last().ids, QList<QUuid>{idFor(2)});
        QVERIFY(queue.heldRemovals().isEmpty());
    }

    void undoAfterTheDeleteWasWrittenKeepsTheContent()
    {
        VirtualTime time;
        RecordingPersistence disk(time);
        ClipboardPersistenceQueue queue(disk, time, time);
        const ClipboardItem a = heavy(1);
        queue.enqueue(Change::removeItem(a.id));
        // The removal is written at 0.25 and the restore comes at 2.0, inside the window. The
        // restore has to end the hold, or the content would be dropped at 10.25, within the 30 s
        // below.
        time.advance(2.0);
        queue.enqueue(Change::upsertItem(light(a)));
        queue.enqueue(Change::replaceManifest({ClipboardCatalogEntry::make(a, 0)}));
        time.advance(0.3);
        time.advance(30);
        QCOMPARE(disk.whats(), (QStringList{"removeItem", "upsertItem", "replaceManifest"}));
    }

    void undoStillQueuedWhenTheWindowEndsKeepsTheContent()
    {
        VirtualTime time;
        RecordingPersistence disk(time);
        disk.holdAnswers = true;
        ClipboardPersistenceQueue queue(disk, time, time);
        queue.enqueue(Change::removeItem(idFor(1)));
        time.advance(0.3);
        // The disk is slow: the restore waits in the queue while the window ends.
        queue.enqueue(Change::upsertItem(heavy(1)));
        // The window passes while the removal's answer is still held, so the restore has not been
        // written yet. The queue has to look at its waiting changes too before it drops content.
        time.advance(20);
        QCOMPARE(disk.whats().count("discard"), 0);
        disk.releaseAll();
        QCOMPARE(disk.whats(), (QStringList{"removeItem", "upsertItem"}));
    }

    void quitWritesEverythingAndDropsHeldContent()
    {
        VirtualTime time;
        RecordingPersistence disk(time);
        ClipboardPersistenceQueue queue(disk, time, time);
        queue.enqueue(Change::removeItem(idFor(7)));
        time.advance(0.3);
        queue.enqueue(Change::prepend(text(1)));
        queue.enqueue(Change::trimItems({idFor(5)}));
        // The flush waits out neither the 0.25 s nor the undo window: the two waiting changes are
        // written first, then the content of clip 7 is dropped, as no undo can follow a quit. The
        // trimmed clip 5 is not among the discarded ids.
        QVERIFY(queue.flushAndWait(2000));
        QCOMPARE(disk.whats(), (QStringList{"removeItem", "prepend", "trimItems", "discard"}));
        QCOMPARE(disk.calls.last().ids, QList<QUuid>{idFor(7)});
        QCOMPARE(disk.waits, 1);
        QCOMPARE(queue.pendingCount(), 0);
        // Nothing is left to fire later.
        time.advance(60);
        QCOMPARE(disk.calls.size(), 4);
    }

    void quitWhileABatchIsBeingWrittenKeepsTheOrder()
    {
        VirtualTime time;
        RecordingPersistence disk(time);
        disk.holdAnswers = true;
        ClipboardPersistenceQueue queue(disk, time, time);
        queue.enqueue(Change::prepend(text(1)));
        time.advance(0.3);
        queue.enqueue(Change::prepend(text(2)));
        // The first answer is still held when the flush starts. Two calls in all mean that clip 1
        // is not written again and clip 2 comes after it.
        QVERIFY(queue.flushAndWait(2000));
        QCOMPARE(disk.calls.size(), 2);
        QCOMPARE(disk.calls[1].ids, QList<QUuid>{idFor(2)});
    }

    void backendWithoutSingleChangesGetsOneSaveOfTheWholeList()
    {
        VirtualTime time;
        RecordingPersistence disk(time, false);
        const QList<ClipboardItem> current{text(1), text(2)};
        ClipboardPersistenceQueue queue(disk, time, time, [&] { return current; });
        for (int n = 0; n < 5; ++n)
            queue.enqueue(Change::prepend(text(n)));
        queue.enqueue(Change::trimItems({idFor(9)}));
        time.advance(0.3);
        QCOMPARE(disk.whats(), QStringList{"save"});
        // The save takes the list the function returns, not one built from the queue: text(0) to
        // text(4) were queued, text(1) and text(2) are saved.
        QCOMPARE(disk.saved, QList<QList<ClipboardItem>>{current});
        QVERIFY(disk.applied.isEmpty());

        // Without the store's list nothing is saved: an empty save would wipe the history.
        ClipboardPersistenceQueue blind(disk, time, time);
        blind.enqueue(Change::prepend(text(1)));
        time.advance(0.3);
        QCOMPARE(disk.saved.size(), 1);
    }

    void queueGoneMeansNoLateWrites()
    {
        VirtualTime time;
        RecordingPersistence disk(time);
        {
            // Destroying the queue does not write what still waits, so a caller that wants it on
            // disk calls flushAndWait() first. The timer set for 0.25 must not fire once the queue
            // is gone.
            ClipboardPersistenceQueue queue(disk, time, time);
            queue.enqueue(Change::prepend(text(1)));
        }
        time.advance(1);
        QVERIFY(disk.calls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PersistenceQueueTest)
#include "tst_persistence_queue.moc"
