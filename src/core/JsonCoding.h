#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <optional>

// The one encoding of every JSON file the application writes: dates as ISO-8601 internet
// date-times in UTC with whole seconds ("2026-03-01T08:30:00Z"), output pretty-printed with
// object keys sorted.
struct JsonCoding {
    // UTC, whole seconds (fractions are dropped, not rounded).
    static QString encodeDate(const QDateTime& date);
    // Accepts "YYYY-MM-DDTHH:MM:SSZ" or with a numeric offset ("+02:00"), optionally with a
    // fractional second (dropped). Anything else is not a date.
    static std::optional<QDateTime> decodeDate(const QString& text);
    static std::optional<QDateTime> decodeDate(const QJsonValue& value);

    // Pretty-printed JSON with sorted keys and a trailing newline.
    static QByteArray serialize(const QJsonValue& value);
    // Strict Base64 (the standard alphabet; anything else is no data), in a buffer of exactly the
    // decoded size: decoding in place would keep the text's buffer, in UTF-16 over two and a half
    // times the data, for as long as the bytes live.
    static std::optional<QByteArray> decodeBase64(const QString& text);

    // Parses one JSON document (object, array, or a bare scalar). On failure `error` says why.
    static std::optional<QJsonValue> parse(const QByteArray& bytes, QString* error = nullptr);
};
