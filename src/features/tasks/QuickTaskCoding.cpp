/*
 * Converts tasks to and from JSON, with a strict text form for ids and instants. Encoding writes
 * instants in UTC with whole seconds, held within the years 1 to 9999. Decoding stops at the first
 * bad field, and one unreadable task rejects the whole list, its reason passed up through an
 * optional error string. Both directions share the same day arithmetic, so a written instant reads
 * back unchanged except for a dropped fraction of a second.
 */
#include "QuickTaskCoding.h"

#include "core/JsonCoding.h"

#include <QJsonArray>
#include <algorithm>
#include <cstdio>

namespace {
// These keys are the stored format, shared by encode and decode. Renaming a required one makes
// existing data fail to decode; renaming an optional one silently loses its values, since a
// missing key reads as absent.
const QString kArchivedAt = QStringLiteral("archivedAt");
const QString kCompletedAt = QStringLiteral("completedAt");
const QString kCreatedAt = QStringLiteral("createdAt");
const QString kDueDate = QStringLiteral("dueDate");
const QString kID = QStringLiteral("id");
const QString kNotes = QStringLiteral("notes");
const QString kSnoozedUntil = QStringLiteral("snoozedUntil");
const QString kTitle = QStringLiteral("title");

// Callers that do not want the reason may pass null.
void fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

// Reads an optional instant: missing or null is absent; anything else must be a valid instant.
bool readOptionalInstant(const QJsonObject& object, const QString& key, std::optional<QDateTime>* out, QString* error)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        out->reset();
        return true;
    }
    if (!value.isString()) {
        fail(error, QStringLiteral("\"%1\" is not a string").arg(key));
        return false;
    }
    *out = QuickTaskCoding::decodeInstant(value.toString());
    if (!*out) {
        fail(error, QStringLiteral("\"%1\" is not an ISO-8601 date").arg(key));
        return false;
    }
    return true;
}

void writeOptionalInstant(QJsonObject& object, const QString& key, const std::optional<QDateTime>& value)
{
    // An absent instant gets no key at all rather than a null; readOptionalInstant accepts both.
    if (value)
        object.insert(key, QuickTaskCoding::encodeInstant(*value));
}
}

QString QuickTaskCoding::encodeID(const QUuid& id)
{
    // QUuid writes lower-case digits, so the upper-case form is made here. decodeID takes either
    // case.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

namespace {
constexpr qint64 msPerDay = 86'400'000;
// The Julian day of 1970-01-01; subtracting it turns a Julian day into days since the Unix epoch.
constexpr qint64 unixEpochJulianDay = 2440588;
// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
const qint64 earliestMs = (QDate(1, 1, 1).toJulianDay() - unixEpochJulianDay) * msPerDay;
// The start of the last day, plus one day, less one second: the limit is a whole second because
// the text carries nothing finer.
const qint64 latestMs = (QDate(9999, 12, 31).toJulianDay() - unixEpochJulianDay) * msPerDay + msPerDay - 1000;

bool isHex(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// The number in `text` at [from, from + count), all ASCII digits; -1 otherwise.
int digits(const QString& text, qsizetype from, qsizetype count)
{
    // The caller must have checked that the range lies inside the text. Fields here have at most
    // four digits, so the value cannot overflow, and -1 can never be a real result.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < '0' || u > '9')
            return -1;
        value = value * 10 + (u - '0');
    }
    return value;
}
}

std::optional<QUuid> QuickTaskCoding::decodeID(const QString& text)
{
    // QUuid::fromString also takes other spellings, such as braces, and reports failure as a null
    // id. Checking the form first leaves only the 36-character one written by encodeID.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < 36; ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text.at(i) != QLatin1Char('-') : !isHex(text.at(i)))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

std::optional<QDateTime> QuickTaskCoding::decodeInstant(const QString& text)
{
    // Written by us: "YYYY-MM-DDTHH:MM:SS" then "Z" or "+HH:MM" / "-HH:MM". A fraction of a
    // second was never written, so one means the file came from elsewhere.
    if (text.size() != 20 && text.size() != 25)
        return std::nullopt;
    // The length check above must come first: it keeps these positions, and the digit fields read
    // below, inside the text.
    static constexpr std::pair<qsizetype, char> separators[] = {{4, '-'}, {7, '-'}, {10, 'T'}, {13, ':'}, {16, ':'}};
    for (const auto& [at, c] : separators) {
        if (text.at(at) != QLatin1Char(c))
            return std::nullopt;
    }
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    const QDate date(year, month, day);
    // A field that is not all digits arrives as -1. QDate refuses that as a month or a day but
    // accepts negative years, so the year needs its own test. A leap second written as 60 is
    // refused too.
    if (!date.isValid() || year < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    qint64 offsetSeconds = 0;
    if (text.size() == 20) {
        if (text.at(19) != QLatin1Char('Z'))
            return std::nullopt;
    } else {
        const QChar sign = text.at(19);
        const int offsetHours = digits(text, 20, 2), offsetMinutes = digits(text, 23, 2);
        if ((sign != QLatin1Char('+') && sign != QLatin1Char('-')) || text.at(22) != QLatin1Char(':') || offsetHours < 0
            || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59)
            return std::nullopt;
        // The offset is how far local time is ahead of UTC, so it is subtracted below:
        // 2024-01-01T00:30:00+01:00 gives 1800 - 3600 = -1800 seconds from the start of the day,
        // which is 2023-12-31T23:30:00Z.
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (sign == QLatin1Char('-') ? -1 : 1);
    }
    const qint64 ms = (date.toJulianDay() - unixEpochJulianDay) * msPerDay + (hour * 3600 + minute * 60 + second - offsetSeconds) * 1000;
    // A valid date can still leave the range through its offset: 0001-01-01T00:00:00+01:00 falls
    // an hour before the earliest instant.
    if (ms < earliestMs || ms > latestMs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QString QuickTaskCoding::encodeInstant(const QDateTime& instant)
{
    // Clamping keeps the year at four digits, so the result always has the 20 characters that
    // decodeInstant expects.
    qint64 ms = std::clamp(instant.toMSecsSinceEpoch(), earliestMs, latestMs);
    // Rounds down to the day also before 1970, where plain division would round towards zero. For
    // -1000 ms this gives day -1 and second 86399, which is 1969-12-31T23:59:59Z.
    const qint64 days = ms >= 0 ? ms / msPerDay : -((-ms + msPerDay - 1) / msPerDay);
    const qint64 secondsOfDay = (ms - days * msPerDay) / 1000;
    const QDate date = QDate::fromJulianDay(days + unixEpochJulianDay);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(), date.month(), date.day(), int(secondsOfDay / 3600),
                  int(secondsOfDay / 60 % 60), int(secondsOfDay % 60));
    return QString::fromLatin1(buffer);
}

QJsonObject QuickTaskCoding::encode(const QuickTask& task)
{
    // QJsonObject keeps its keys sorted, so the order of the inserts does not affect the output.
    QJsonObject object;
    writeOptionalInstant(object, kArchivedAt, task.archivedAt);
    writeOptionalInstant(object, kCompletedAt, task.completedAt);
    object.insert(kCreatedAt, encodeInstant(task.createdAt));
    writeOptionalInstant(object, kDueDate, task.dueDate);
    object.insert(kID, encodeID(task.id));
    // Notes that are present but empty are still written, so they stay distinct from absent notes
    // after a round trip.
    if (task.notes)
        object.insert(kNotes, *task.notes);
    writeOptionalInstant(object, kSnoozedUntil, task.snoozedUntil);
    object.insert(kTitle, task.title);
    return object;
}

// The id, title and creation instant are required; the other fields may be missing or null, and
// unknown keys are ignored. The error is written only on failure.
std::optional<QuickTask> QuickTaskCoding::decode(const QJsonValue& value, QString* error)
{
    if (!value.isObject()) {
        fail(error, QStringLiteral("a task is not an object"));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    QuickTask task;

    const QJsonValue id = object.value(kID);
    const std::optional<QUuid> decodedID = id.isString() ? decodeID(id.toString()) : std::nullopt;
    if (!decodedID) {
        fail(error, QStringLiteral("\"id\" is missing or not a UUID"));
        return std::nullopt;
    }
    task.id = *decodedID;

    const QJsonValue title = object.value(kTitle);
    if (!title.isString()) {
        fail(error, QStringLiteral("\"title\" is missing or not a string"));
        return std::nullopt;
    }
    task.title = title.toString();

    const QJsonValue createdAt = object.value(kCreatedAt);
    const std::optional<QDateTime> created = createdAt.isString() ? decodeInstant(createdAt.toString()) : std::nullopt;
    if (!created) {
        fail(error, QStringLiteral("\"createdAt\" is missing or not an ISO-8601 date"));
        return std::nullopt;
    }
    task.createdAt = *created;

    const QJsonValue notes = object.value(kNotes);
    if (notes.isString()) {
        task.notes = notes.toString();
    } else if (!notes.isUndefined() && !notes.isNull()) {
        fail(error, QStringLiteral("\"notes\" is not a string"));
        return std::nullopt;
    }

    // The chain stops at the first unreadable field, so the error names that one.
    if (!readOptionalInstant(object, kDueDate, &task.dueDate, error)
        || !readOptionalInstant(object, kCompletedAt, &task.completedAt, error)
        || !readOptionalInstant(object, kSnoozedUntil, &task.snoozedUntil, error)
        || !readOptionalInstant(object, kArchivedAt, &task.archivedAt, error))
        return std::nullopt;
    return task;
}

QJsonValue QuickTaskCoding::encodeList(const QList<QuickTask>& tasks)
{
    QJsonArray array;
    for (const QuickTask& task : tasks)
        array.append(encode(task));
    return array;
}

std::optional<QList<QuickTask>> QuickTaskCoding::decodeList(const QJsonValue& value, QString* error)
{
    if (!value.isArray()) {
        fail(error, QStringLiteral("The data is not a list of tasks."));
        return std::nullopt;
    }
    const QJsonArray array = value.toArray();
    QList<QuickTask> tasks;
    tasks.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        QString reason;
        // The reason goes into a local string so that the message can wrap it with the position,
        // which counts from 0: a second task without a title gives "Task 1 cannot be read: "title"
        // is missing or not a string."
        std::optional<QuickTask> task = decode(array.at(index), &reason);
        if (!task) {
            fail(error, QStringLiteral("Task %1 cannot be read: %2.").arg(index).arg(reason));
            // The tasks read so far are dropped, so a caller never takes a partial list for the
            // whole one.
            return std::nullopt;
        }
        tasks.append(std::move(*task));
    }
    return tasks;
}
