#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The user's key-value preferences (the settings file). Typed reads accept a value only when
// it really is of that kind; anything else reads as missing, so a hand-edited file can never
// turn "yes" into true or "abc" into 0.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual bool contains(const QString& key) const = 0;
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual QStringList keys() const = 0;
    // Pushes pending writes to disk now.
    virtual void sync() = 0;

    std::optional<bool> boolValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;

    // The same conversions, for a raw value (shared with other readers of stored values).
    static std::optional<bool> toBool(const QVariant& value);
    static std::optional<double> toDouble(const QVariant& value);
    static std::optional<QString> toText(const QVariant& value);
};
