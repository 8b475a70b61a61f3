/*
 * Checks a one-slot request holder. Asking stores the payload and issues a new token, taking
 * empties the slot, and separate callbacks report token changes and payload changes. The tests
 * count callback runs through captured counters that run on from step to step, so the order of
 * calls inside a test matters. The last test looks at the token source alone.
 */
#include "core/PendingRequest.h"

#include <QtTest>

class PendingRequestTest : public QObject {
    Q_OBJECT
private slots:
    // Every request renews the token, even for the same payload; the payload waits until one
    // taker takes it, and only its changes are announced.
    void aRequestWaitsUntilTaken()
    {
        int tokenChanges = 0;
        int pendingChanges = 0;
        PendingRequest<int> request([&] { ++tokenChanges; }, [&] { ++pendingChanges; });
        const QUuid initial = request.token();
        QVERIFY(!initial.isNull());
        QVERIFY(!request.pending());
        request.request(7);
        const QUuid first = request.token();
        QVERIFY(first != initial);
        request.request(7);
        QVERIFY(request.token() != first);
        // Both requests renewed the token, but the second stored 7 over 7, so the payload callback
        // ran once.
        QCOMPARE(tokenChanges, 2);
        QCOMPARE(pendingChanges, 1);
        QCOMPARE(request.take(), std::optional(7));
        QCOMPARE(request.take(), std::optional<int>());
        // The first take emptied the slot, which is the second change; the take from the empty
        // slot added none.
        QCOMPARE(pendingChanges, 2);
        request.setPending(3); // set without asking
        QCOMPARE(tokenChanges, 2);
        QCOMPARE(request.pending(), std::optional(3));
    }

    void aRequestWithoutPayloadIsAFlag()
    {
        int tokenChanges = 0;
        PendingRequest<void> request([&] { ++tokenChanges; });
        QVERIFY(!request.isPending());
        QVERIFY(!request.take());
        request.request();
        request.request();
        QCOMPARE(tokenChanges, 2);
        QVERIFY(request.isPending());
        QVERIFY(request.take());
        QVERIFY(!request.take());
    }

    void twoRequestsNeverShareAToken()
    {
        RequestToken a;
        RequestToken b;
        QVERIFY(a.token() != b.token());
        const QUuid before = a.token();
        a.renew();
        QVERIFY(a.token() != before);
    }
};

QTEST_GUILESS_MAIN(PendingRequestTest)
#include "tst_pendingrequest.moc"
