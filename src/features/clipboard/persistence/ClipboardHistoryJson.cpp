/*
 * Converts ids, dates, bytes and URLs to and from their JSON text, and checks the form of what is
 * read. Reader's typed methods fetch a value through take() and then test it, several of them by
 * way of requiredText() or optionalText(). They share one failure message: once it is set, take()
 * hands out nothing more, so a caller can read a run of keys and ask ok() once at the end. Reader
 * holds a reference to its object, which must outlive it.
 */
#include "ClipboardHistoryJson.h"

#include "core/JsonCoding.h"

#include <QTimeZone>
#include <cmath>

// QUuid writes lower-case digits, hence the conversion.
QString ClipboardHistoryJson::uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> ClipboardHistoryJson::uuidFromText(const QString& text)
{
    // Keeps out other forms QUuid can read, such as an id in braces, which has 38 characters.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // QUuid gives the null id for text it cannot read; the all-zero id written out is read back.
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

namespace {
// Gives -1 for anything but ASCII digits, which no parsed number can be: "07" goes from 0 to 0 *
// 10 + 7 = 7. The range is not checked against the text, so the caller must have tested the length
// first.
int digits(const QString& text, int at, int count)
{
    int value = 0;
    for (int i = at; i < at + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}
}

std::optional<QDateTime> ClipboardHistoryJson::dateFromText(const QString& text)
{
    // Only this exact 20-character shape takes the short way. A date with fractions of a second or
    // a numeric offset goes to the shared decoder at the end.
    if (text.size() == 20 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-') && text.at(10) == QLatin1Char('T')
        && text.at(13) == QLatin1Char(':') && text.at(16) == QLatin1Char(':') && text.at(19) == QLatin1Char('Z')) {
        const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
        const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
        if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
            return std::nullopt;
        const QDate date(year, month, day);
        const QTime time(hour, minute, second);
        // Digits alone do not make a date: 2024-02-30 passes the test above and is refused here,
        // without asking the shared decoder.
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        return QDateTime(date, time, Qt::UTC);
    }
    return JsonCoding::decodeDate(text);
}

// An absent value leaves the key out rather than writing null; the optional reads treat both as
// absent.
void ClipboardHistoryJson::putOptional(QJsonObject& object, const char* key, const std::optional<QString>& value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

void ClipboardHistoryJson::putOptional(QJsonObject& object, const char* key, const std::optional<QByteArray>& value)
{
    if (value)
        object.insert(QLatin1String(key), QString::fromLatin1(value->toBase64()));
}

// Writes the percent-encoded form, which optionalURL() parses back in strict mode.
void ClipboardHistoryJson::putOptional(QJsonObject& object, const char* key, const std::optional<QUrl>& value)
{
    if (value)
        object.insert(QLatin1String(key), QString::fromUtf8(value->toEncoded()));
}

// The message must not be empty, because ok() takes an empty one to mean that nothing failed.
void ClipboardHistoryJson::Reader::setFailure(const QString& message)
{
    if (m_failure.isEmpty())
        m_failure = message;
}

// Gives Undefined once a failure is recorded, without looking at the object. Callers therefore
// test ok() before judging the type, or they would go on to check a value that was never read.
QJsonValue ClipboardHistoryJson::Reader::take(const char* key, bool required)
{
    if (!ok())
        return QJsonValue(QJsonValue::Undefined);
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (required && (value.isUndefined() || value.isNull()))
        setFailure(QStringLiteral("the key \"%1\" is missing").arg(QLatin1String(key)));
    return value;
}

QString ClipboardHistoryJson::Reader::requiredText(const char* key)
{
    const QJsonValue value = take(key, true);
    if (!ok())
        return {};
    if (!value.isString()) {
        setFailure(QStringLiteral("\"%1\" is not text").arg(QLatin1String(key)));
        return {};
    }
    return value.toString();
}

std::optional<QString> ClipboardHistoryJson::Reader::optionalText(const char* key)
{
    const QJsonValue value = take(key, false);
    if (!ok() || value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString()) {
        setFailure(QStringLiteral("\"%1\" is not text").arg(QLatin1String(key)));
        return std::nullopt;
    }
    return value.toString();
}

// No result means either an absent key or a failure recorded by optionalText() or below; only ok()
// tells them apart.
std::optional<QByteArray> ClipboardHistoryJson::Reader::optionalBytes(const char* key)
{
    const std::optional<QString> text = optionalText(key);
    if (!text)
        return std::nullopt;
    std::optional<QByteArray> decoded = JsonCoding::decodeBase64(*text);
    if (!decoded) {
        setFailure(QStringLiteral("\"%1\" is not Base64 text").arg(QLatin1String(key)));
        return std::nullopt;
    }
    return decoded;
}

std::optional<QUrl> ClipboardHistoryJson::Reader::optionalURL(const char* key)
{
    const std::optional<QString> text = optionalText(key);
    if (!text)
        return std::nullopt;
    // The same reading as the clip record's own "fileURL".
    const QUrl url = QUrl::fromEncoded(text->toUtf8(), QUrl::StrictMode);
    if (text->isEmpty() || !url.isValid()) {
        setFailure(QStringLiteral("\"%1\" is not a URL").arg(QLatin1String(key)));
        return std::nullopt;
    }
    return url;
}

QUuid ClipboardHistoryJson::Reader::requiredUUID(const char* key)
{
    const QString text = requiredText(key);
    if (!ok())
        return {};
    const std::optional<QUuid> id = uuidFromText(text);
    if (!id) {
        setFailure(QStringLiteral("\"%1\" is not a UUID").arg(QLatin1String(key)));
        return {};
    }
    return *id;
}

QDateTime ClipboardHistoryJson::Reader::requiredDate(const char* key)
{
    const QString text = requiredText(key);
    if (!ok())
        return {};
    const std::optional<QDateTime> date = dateFromText(text);
    if (!date) {
        setFailure(QStringLiteral("\"%1\" is not an ISO-8601 date").arg(QLatin1String(key)));
        return {};
    }
    return *date;
}

// A failure also returns false, so the result counts only while ok() holds.
bool ClipboardHistoryJson::Reader::requiredBool(const char* key)
{
    const QJsonValue value = take(key, true);
    if (!ok())
        return false;
    if (!value.isBool()) {
        setFailure(QStringLiteral("\"%1\" is not a boolean").arg(QLatin1String(key)));
        return false;
    }
    return value.toBool();
}

qint64 ClipboardHistoryJson::Reader::requiredInteger(const char* key)
{
    const QJsonValue value = take(key, true);
    if (!ok())
        return 0;
    // JSON numbers arrive as doubles; only whole numbers in the exact range of a double count.
    const double number = value.toDouble(std::nan(""));
    // 3.0 passes, while 3.5 differs from its floor of 3 and is refused. The limit is 2 to the
    // power of 53, beyond which neighbouring whole numbers can share one double. Testing it first
    // also keeps the cast below within qint64.
    if (!value.isDouble() || !std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 9007199254740992.0) {
        setFailure(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)));
        return 0;
    }
    return qint64(number);
}

// Records no failure for a missing key or a null, so a caller that needs the value must do that
// itself, as the manifest does for its entries.
std::optional<QJsonValue> ClipboardHistoryJson::Reader::optionalValue(const char* key)
{
    const QJsonValue value = take(key, false);
    if (!ok() || value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}
