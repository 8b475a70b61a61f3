/*
 * Keeps values in a sorted map and, beside it, a count of writes per key that lives independently
 * of the value.
 */
#pragma once

#include "platform/KeyValueStore.h"

#include <QHash>
#include <QVariantMap>

// Preferences held in a map; counts writes so tests can see write-through behaviour.
class InMemoryKeyValueStore final : public KeyValueStore {
public:
    bool contains(const QString& key) const override { return m_values.contains(key); }
    QVariant value(const QString& key) const override { return m_values.value(key); }
    void setValue(const QString& key, const QVariant& value) override
    {
        m_values.insert(key, value);
        // Writing an equal value counts as well, so a test can spot redundant writes.
        ++m_writeCounts[key];
    }
    // Removing a key leaves its write count as it was.
    void remove(const QString& key) override { m_values.remove(key); }
    QStringList keys() const override { return m_values.keys(); }
    void sync() override { }

    int writeCount(const QString& key) const { return m_writeCounts.value(key); }
    void resetWriteCounts() { m_writeCounts.clear(); }

private:
    QVariantMap m_values;
    QHash<QString, int> m_writeCounts;
};
