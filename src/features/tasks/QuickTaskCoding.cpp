#include "QuickTaskCoding.h"

#include "core/JsonCoding.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {
const QString kArchivedAt = QStringLiteral("archivedAt");
const QString kCompletedAt = QStringLiteral("completedAt");
const QString kCreatedAt = QStringLiteral("createdAt");
const QString kDueDate = QStringLiteral("dueDate");
const QString kID = QStringLiteral("id");
const QString kNotes = QStringLiteral("notes");
const QString kSnoozedUntil = QStringLiteral("snoozedUntil");
const QString kTitle = QStringLiteral("title");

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
    if (value)
        object.insert(key, JsonCoding::encodeDate(*value));
}
}

QString QuickTaskCoding::encodeID(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> QuickTaskCoding::decodeID(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

std::optional<QDateTime> QuickTaskCoding::decodeInstant(const QString& text)
{
    // The shared decoder tolerates a fraction; this file never had one, so one means the
    // file was not written by us and the element is refused.
    if (text.contains(QLatin1Char('.')))
        return std::nullopt;
    return JsonCoding::decodeDate(text);
}

QJsonObject QuickTaskCoding::encode(const QuickTask& task)
{
    QJsonObject object;
    writeOptionalInstant(object, kArchivedAt, task.archivedAt);
    writeOptionalInstant(object, kCompletedAt, task.completedAt);
    object.insert(kCreatedAt, JsonCoding::encodeDate(task.createdAt));
    writeOptionalInstant(object, kDueDate, task.dueDate);
    object.insert(kID, encodeID(task.id));
    if (task.notes)
        object.insert(kNotes, *task.notes);
    writeOptionalInstant(object, kSnoozedUntil, task.snoozedUntil);
    object.insert(kTitle, task.title);
    return object;
}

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
        std::optional<QuickTask> task = decode(array.at(index), &reason);
        if (!task) {
            fail(error, QStringLiteral("Task %1 cannot be read: %2.").arg(index).arg(reason));
            return std::nullopt;
        }
        tasks.append(std::move(*task));
    }
    return tasks;
}
