#pragma once

#include "QuickTask.h"
#include "core/JSONFileStore.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <optional>

// The form of a task in "quick-tasks.json": one object per task with sorted keys, the id in
// upper case, instants as whole-second UTC ISO-8601 text, absent optionals left out (never null).
// Reading is strict about the fields it knows (a wrong type or a malformed date fails the
// element) and ignores keys it does not know.
struct QuickTaskCoding {
    static QJsonObject encode(const QuickTask& task);
    static std::optional<QuickTask> decode(const QJsonValue& value, QString* error = nullptr);

    // The whole file: a bare array of task objects. All or nothing: one failing element fails it.
    static QJsonValue encodeList(const QList<QuickTask>& tasks);
    static std::optional<QList<QuickTask>> decodeList(const QJsonValue& value, QString* error = nullptr);

    // "3F2504E0-4F89-11D3-9A0C-0305E82C3301".
    static QString encodeID(const QUuid& id);
    // 8-4-4-4-12 hexadecimal digits in either case, nothing else (no braces, no URN prefix).
    static std::optional<QUuid> decodeID(const QString& text);
    // "YYYY-MM-DDTHH:MM:SSZ" or with a numeric offset ("+02:00"); fractional seconds are refused,
    // and so is an instant outside the years 1 to 9999 in UTC (it could not be written back).
    static std::optional<QDateTime> decodeInstant(const QString& text);
    // "YYYY-MM-DDTHH:MM:SSZ" in UTC, the fraction of a second dropped; instants outside the years
    // 1 to 9999 are written as the nearest one inside, so the file always reads back.
    static QString encodeInstant(const QDateTime& instant);
};

template<>
struct JsonCodec<QList<QuickTask>> {
    static QJsonValue encode(const QList<QuickTask>& tasks) { return QuickTaskCoding::encodeList(tasks); }
    static std::optional<QList<QuickTask>> decode(const QJsonValue& value, QString* error)
    {
        return QuickTaskCoding::decodeList(value, error);
    }
};
