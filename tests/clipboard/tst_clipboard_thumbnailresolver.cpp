// The two render slots, with renders the test releases by hand: who runs, who waits, sharing,
// cancelling, and the order of waiters.

#include "features/clipboard/store/ClipboardThumbnailResolver.h"
#include "tst_clipboard_fixtures.h"

#include <QTest>

using namespace ClipboardFixtures;

namespace {
// Renders that end when the test says so; each started render is listed in order.
struct HeldRenders {
    struct Started {
        QUuid itemID;
        std::shared_ptr<QPromise<QImage>> promise;
    };
    QList<Started> started;

    ClipboardThumbnailResolver::Render function()
    {
        return [this](const ClipboardItem& item, const ClipboardCardMetrics&) {
            auto promise = std::make_shared<QPromise<QImage>>();
            promise->start();
            started.append({item.id, promise});
            return promise->future();
        };
    }
    QList<int> startedItems() const
    {
        QList<int> numbers;
        for (const Started& render : started) {
            for (int n = 1; n < 20; ++n) {
                if (idFor(n) == render.itemID)
                    numbers.append(n);
            }
        }
        return numbers;
    }
    // Ends the k-th started render with `image` and lets its answer reach the GUI thread.
    void release(int k, const QImage& image = solid(QSize(10, 10)))
    {
        started[k].promise->addResult(image);
        started[k].promise->finish();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

ClipboardItem clip(int n) { return text(n); }
} // namespace

class ClipboardThumbnailResolverTest : public QObject {
    Q_OBJECT

private slots:
    // More clips than slots: two run, the rest wait and start strictly in their order, each when
    // a slot is handed on.
    void slotsFillAndWaitersFollowInOrder()
    {
        HeldRenders renders;
        ClipboardThumbnailResolver resolver(renders.function());
        QList<QFuture<QImage>> results;
        for (int n = 1; n <= 5; ++n)
            results.append(resolver.resolve(clip(n), {}));
        QCOMPARE(renders.startedItems(), (QList<int>{1, 2}));
        QCOMPARE(resolver.waitingCount(), 3);
        renders.release(1);
        QCOMPARE(renders.startedItems(), (QList<int>{1, 2, 3}));
        renders.release(0);
        QCOMPARE(renders.startedItems(), (QList<int>{1, 2, 3, 4}));
        renders.release(2);
        renders.release(3);
        QCOMPARE(renders.startedItems(), (QList<int>{1, 2, 3, 4, 5}));
        renders.release(4);
        QCOMPARE(resolver.activeCount(), 0);
        for (const QFuture<QImage>& result : results)
            QTRY_VERIFY(result.isFinished());
    }

    // A second request for a clip under way shares its render and gets the same image.
    void aSecondRequestSharesTheRender()
    {
        HeldRenders renders;
        ClipboardThumbnailResolver resolver(renders.function());
        QFuture<QImage> first = resolver.resolve(clip(1), {});
        QFuture<QImage> second = resolver.resolve(clip(1), {});
        QCOMPARE(renders.started.size(), 1);
        const QImage image = solid(QSize(20, 20));
        renders.release(0, image);
        QTRY_VERIFY(second.isFinished());
        QCOMPARE(first.result().cacheKey(), image.cacheKey());
        QCOMPARE(second.result().cacheKey(), image.cacheKey());
        QCOMPARE(resolver.activeCount(), 0);
    }

    // Cancelling a clip that only waits changes nothing: it is rendered when its turn comes.
    void aCancelWhileWaitingChangesNothing()
    {
        HeldRenders renders;
        ClipboardThumbnailResolver resolver(renders.function());
        resolver.resolve(clip(1), {});
        resolver.resolve(clip(2), {});
        QFuture<QImage> third = resolver.resolve(clip(3), {});
        resolver.cancel(idFor(3));
        renders.release(0);
        QCOMPARE(renders.startedItems(), (QList<int>{1, 2, 3}));
        QVERIFY(!renders.started[2].promise->isCanceled());
        renders.release(2);
        QTRY_VERIFY(third.isFinished());
        QVERIFY(!third.result().isNull());
    }

    // cancelAll with two running and one waiting: both renders are cancelled but keep their slots
    // until they end; then the waiter runs.
    void cancelAllWithTwoRunningAndOneWaiting()
    {
        HeldRenders renders;
        ClipboardThumbnailResolver resolver(renders.function());
        resolver.resolve(clip(1), {});
        resolver.resolve(clip(2), {});
        resolver.resolve(clip(3), {});
        resolver.cancelAll();
        QVERIFY(renders.started[0].promise->isCanceled());
        QVERIFY(renders.started[1].promise->isCanceled());
        QCOMPARE(resolver.activeCount(), 2);
        QCOMPARE(renders.started.size(), 2);
        // A cancelled clip asked again gets a render of its own once a slot is free.
        resolver.resolve(clip(1), {});
        renders.release(0);
        QCOMPARE(renders.startedItems(), (QList<int>{1, 2, 3}));
        renders.release(1);
        QCOMPARE(renders.startedItems(), (QList<int>{1, 2, 3, 1}));
        QCOMPARE(resolver.activeCount(), 2);
    }

    // A freed slot goes to the first waiter at once: a newcomer arriving right after the release
    // waits behind it, and never more than two renders run.
    void aFreedSlotIsHandedToTheFirstWaiter()
    {
        HeldRenders renders;
        ClipboardThumbnailResolver resolver(renders.function());
        resolver.resolve(clip(1), {});
        resolver.resolve(clip(2), {});
        resolver.resolve(clip(3), {});
        renders.started[0].promise->addResult(QImage());
        renders.started[0].promise->finish();
        resolver.resolve(clip(4), {}); // before the release is seen
        QCoreApplication::processEvents();
        QCOMPARE(renders.startedItems(), (QList<int>{1, 2, 3}));
        QCOMPARE(resolver.activeCount(), 2);
        QCOMPARE(resolver.waitingCount(), 1);
    }

    // Two overlapping renders of one clip: the first to end does not take the second's
    // registration, so cancel still reaches the second.
    void theFirstRenderToEndLeavesTheSecondReachable()
    {
        HeldRenders renders;
        ClipboardThumbnailResolver resolver(renders.function());
        resolver.resolve(clip(1), {});
        resolver.cancel(idFor(1));
        resolver.resolve(clip(1), {}); // a render of its own: the first is no longer registered
        QCOMPARE(renders.started.size(), 2);
        renders.release(0);
        resolver.cancel(idFor(1));
        QVERIFY(renders.started[1].promise->isCanceled());
    }
};

QTEST_MAIN(ClipboardThumbnailResolverTest)
#include "tst_clipboard_thumbnailresolver.moc"
