/*
 * Converts between JSON values and the bytes, date texts and Base64 texts that hold them. Input
 * that does not fit gives an empty optional instead of a substitute value, so the caller decides
 * what to fall back on. JSONFileStore sends loaded bytes through parse before its codec sees them,
 * and sends encoded values through serialize before writing. Both treat a bare scalar by way of a
 * one-element array.
 */
#include "JsonCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

QString JsonCoding::encodeDate(const QDateTime& date)
{
    const QDateTime utc = date.toUTC();
    // Adding 1000 before the second remainder makes times before 1970 round down as well: 1250 ms
    // shifts by -250 to 1000, and -250 ms shifts by -750 to -1000.
    const QDateTime whole = utc.addMSecs(-(utc.toMSecsSinceEpoch() % 1000 + 1000) % 1000);
    return whole.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

std::optional<QDateTime> JsonCoding::decodeDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // The pattern checks only digit counts, so month 13 or second 60 gets this far and is refused
    // here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = match.captured(7);
    int offsetSeconds = 0;
    if (zone != QLatin1String("Z")) {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    // A positive offset means the written clock is ahead of UTC, so it is subtracted: 10:30 with
    // +02:00 is 7200 seconds ahead and becomes 08:30.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

std::optional<QDateTime> JsonCoding::decodeDate(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return decodeDate(value.toString());
}

std::optional<QByteArray> JsonCoding::decodeBase64(const QString& text)
{
    QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    decoded.decoded.squeeze();
    return std::move(decoded.decoded);
}

QByteArray JsonCoding::serialize(const QJsonValue& value)
{
    // QJsonObject keeps its keys sorted, so the document comes out in sorted order.
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented);
    // A bare scalar: wrap it to let Qt format it, then unwrap.
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For the number 5 the wrapped text is [5]; dropping the first and last byte leaves 5.
    return wrapped.mid(1, wrapped.size() - 2) + '\n';
}

std::optional<QJsonValue> JsonCoding::parse(const QByteArray& bytes, QString* error)
{
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error == QJsonParseError::NoError) {
        if (document.isArray())
            return QJsonValue(document.array());
        if (document.isObject())
            return QJsonValue(document.object());
    }
    // Bare scalars are valid JSON documents too.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + bytes + "]");
    // The size check refuses input such as 1,2, which becomes a valid array only because of the
    // added brackets.
    if (!bytes.trimmed().isEmpty() && wrapped.isArray() && wrapped.array().size() == 1)
        return wrapped.array().at(0);
    if (error) {
        *error = bytes.trimmed().isEmpty()
                     ? QStringLiteral("The data is empty.")
                     : QStringLiteral("The data is not valid JSON: %1 at offset %2.")
                           .arg(parseError.errorString())
                           .arg(parseError.offset);
    }
    return std::nullopt;
}
