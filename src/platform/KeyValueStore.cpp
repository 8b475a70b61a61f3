/*
 * Turns stored values into typed ones, or none when the kind does not fit. Each keyed read checks
 * contains() first, then passes the raw value to the matching static converter, so both routes
 * follow the same rules.
 */
#include "KeyValueStore.h"

std::optional<bool> KeyValueStore::toBool(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        // Text files keep booleans as words.
        const QString text = value.toString().trimmed();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
        // "True", "1" and "yes" all end here, as the words are matched in exact case.
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> KeyValueStore::toDouble(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return number;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> KeyValueStore::toText(const QVariant& value)
{
    // Numbers and booleans are not turned into text.
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

std::optional<bool> KeyValueStore::boolValue(const QString& key) const
{
    return contains(key) ? toBool(value(key)) : std::nullopt;
}

std::optional<double> KeyValueStore::doubleValue(const QString& key) const
{
    return contains(key) ? toDouble(value(key)) : std::nullopt;
}

std::optional<QString> KeyValueStore::stringValue(const QString& key) const
{
    return contains(key) ? toText(value(key)) : std::nullopt;
}
