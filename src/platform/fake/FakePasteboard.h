#pragma once

#include "platform/Pasteboard.h"

#include <QPointer>

// A scripted pasteboard for tests. copy() plays another application copying (the change count
// moves); reads answer at once, or wait for completeReads() when holdReads() is on, so a test can
// change the world while a read is in flight.
class FakePasteboard final : public Pasteboard {
public:
    qint64 changeCount() const override { return m_changeCount; }
    bool announcesChanges() const override { return m_announces; }
    void setChangeListener(QObject* context, std::function<void()> changed) override;
    // Announces every copy() and touch() to the listener, as the X server does (off by default:
    // the service then finds changes by polling).
    void setAnnouncesChanges(bool announces) { m_announces = announces; }
    // The change count moves and nobody is told (an announcement that got lost).
    void changeSilently(const QList<PasteboardContents::Item>& items);

    void read(const PasteboardReadLimits& limits, QObject* context, std::function<void(PasteboardContents)> done) override;
    bool write(const QList<PasteboardContents::Item>& items) override;

    // Another application puts `items` on the pasteboard.
    void copy(const QList<PasteboardContents::Item>& items);
    // One item with the given types and data, in order.
    static PasteboardContents::Item item(const QList<QPair<QString, QByteArray>>& typesAndData);
    // The owner fills in its content without a new change (remote copies arrive in stages).
    void fillIn(const QList<PasteboardContents::Item>& items) { m_items = items; }
    // The change count moves without new content (a change the service must still notice).
    void touch();

    // The next `count` reads find the owner not answering (busy serving another reader).
    void failNextReads(int count) { m_failingReads = count; }
    // Reads report the offer as concealed for `reason` (a secret's hint that could not be read);
    // empty: reads are ordinary again.
    void setConcealedReason(const QString& reason) { m_concealedReason = reason; }

    void holdReads(bool hold) { m_holdReads = hold; }
    // Answers every held read with the content as it is now.
    void completeReads();
    int pendingReadCount() const { return int(m_pending.size()); }
    void setRefusesWrites(bool refuse) { m_refusesWrites = refuse; }

    int readCount() const { return m_readCount; }
    int writeCount() const { return m_writeCount; }
    QList<PasteboardContents::Item> items() const { return m_items; }

private:
    struct PendingRead {
        PasteboardReadLimits limits;
        QPointer<QObject> context;
        std::function<void(PasteboardContents)> done;
    };
    PasteboardContents snapshot(const PasteboardReadLimits& limits);

    QList<PasteboardContents::Item> m_items;
    qint64 m_changeCount = 0;
    bool m_holdReads = false;
    bool m_refusesWrites = false;
    int m_readCount = 0;
    int m_writeCount = 0;
    QList<PendingRead> m_pending;
    bool m_announces = false;
    int m_failingReads = 0;
    QString m_concealedReason;
    QPointer<QObject> m_listenerContext;
    std::function<void()> m_listener;

    void announce();
};
