/*
 * Answers reads from one in-memory item list. A snapshot applies the caller's limits when the
 * answer is given, so a held read sees the content and scripted state of that later moment.
 * Changes to the content move the change count, but only copy() and touch() go on to tell the
 * listener. A scripted failure is considered first, then concealment, then the real content.
 */
#include "FakePasteboard.h"

void FakePasteboard::read(const PasteboardReadLimits& limits, QObject* context, std::function<void(PasteboardContents)> done)
{
    ++m_readCount;
    if (m_holdReads) {
        m_pending.append({limits, context, std::move(done)});
        return;
    }
    done(snapshot(limits));
}

void FakePasteboard::completeReads()
{
    // The queue is emptied before any callback runs, so a read started inside one while reads are
    // held waits for the next completeReads().
    const QList<PendingRead> pending = std::exchange(m_pending, {});
    for (const PendingRead& read : pending) {
        // A held read whose context is gone gets no answer and uses up no scripted failure.
        if (read.context)
            read.done(snapshot(read.limits));
    }
}

PasteboardContents FakePasteboard::snapshot(const PasteboardReadLimits& limits)
{
    PasteboardContents contents;
    contents.changeCount = m_changeCount;
    contents.owner = QStringLiteral("fake owner");
    if (m_failingReads > 0) {
        --m_failingReads;
        contents.ownerDidNotAnswer = true;
        return contents;
    }
    if (!m_concealedReason.isEmpty()) {
        contents.concealedReason = m_concealedReason;
        PasteboardContents::Item item;
        item.types.append(QStringLiteral("org.nspasteboard.ConcealedType"));
        // A concealed offer is one item naming the types of all items, with no data for any.
        for (const PasteboardContents::Item& source : std::as_const(m_items))
            item.types += source.types;
        contents.items.append(item);
        return contents;
    }
    qint64 total = 0;
    int typeCount = 0;
    for (const PasteboardContents::Item& source : m_items) {
        PasteboardContents::Item item;
        item.types = source.types;
        for (const QString& type : source.types) {
            const auto bytes = source.dataForType(type);
            if (!bytes)
                continue;
            // Only types that have data are counted. Past the limit a type keeps its name in
            // `types` but gets no data.
            if (contents.stoppedAtTotalLimit || ++typeCount > limits.maxTypes)
                continue;
            if (bytes->size() > limits.maxBytesPerType) {
                contents.oversizedTypes.append(type);
                continue;
            }
            // With a limit of 100, 60 bytes followed by 50 stops the read; a later type of 10
            // bytes is left out too, although it would fit.
            if (total + bytes->size() > limits.maxBytesPerRead) {
                contents.stoppedAtTotalLimit = true;
                continue;
            }
            total += bytes->size();
            item.data.insert(type, *bytes);
        }
        contents.items.append(item);
    }
    return contents;
}

bool FakePasteboard::write(const QList<PasteboardContents::Item>& items)
{
    if (items.isEmpty() || m_refusesWrites)
        return false;
    ++m_writeCount;
    m_items = items;
    ++m_changeCount;
    return true;
}

void FakePasteboard::copy(const QList<PasteboardContents::Item>& items)
{
    m_items = items;
    ++m_changeCount;
    announce();
}

void FakePasteboard::touch()
{
    ++m_changeCount;
    announce();
}

void FakePasteboard::changeSilently(const QList<PasteboardContents::Item>& items)
{
    m_items = items;
    ++m_changeCount;
}

void FakePasteboard::setChangeListener(QObject* context, std::function<void()> changed)
{
    m_listenerContext = context;
    m_listener = std::move(changed);
}

void FakePasteboard::announce()
{
    if (m_announces && m_listenerContext && m_listener)
        m_listener();
}

PasteboardContents::Item FakePasteboard::item(const QList<QPair<QString, QByteArray>>& typesAndData)
{
    PasteboardContents::Item item;
    for (const auto& [type, data] : typesAndData) {
        item.types.append(type);
        // A null array declares a type without data, while an empty one that is not null counts as
        // data.
        if (!data.isNull())
            item.data.insert(type, data);
    }
    return item;
}
