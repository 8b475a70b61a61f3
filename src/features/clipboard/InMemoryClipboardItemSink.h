#pragma once

#include "ClipboardItemSink.h"

#include <QList>
#include <QObject>

// A small clipboard history kept in memory, newest first: what captured clips go to until the
// persistent history takes over, and what tests and benchmarks observe. An older clip with the
// same content is replaced by the new one; at most `limit` clips are kept.
class InMemoryClipboardItemSink : public QObject, public ClipboardItemSink {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit InMemoryClipboardItemSink(int limit = 200, QObject* parent = nullptr);

    void add(const ClipboardItem& item) override;
    void addRemoteClipboardItem(const ClipboardItem& item) override;

    QList<ClipboardItem> items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    void clear();

signals:
    void itemAdded(const ClipboardItem& item);
    void countChanged();

private:
    void insert(const ClipboardItem& item);

    int m_limit;
    QList<ClipboardItem> m_items;
};
