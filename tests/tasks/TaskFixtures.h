#pragma once

#include "features/tasks/QuickTask.h"
#include "features/tasks/QuickTaskCalendar.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

// Small builders shared by the task tests: instants in a named zone and tasks with readable ids.
struct TaskFixtures {
    static QDateTime at(const char* zone, int y, int mo, int d, int h, int mi, int s = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(zone)).toUTC();
    }
    static QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) { return at("UTC", y, mo, d, h, mi, s); }

    // A deterministic id from a small number, so failures name the task.
    static QUuid id(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

    static QuickTask task(int n, const QDateTime& createdAt, std::optional<QDateTime> due = std::nullopt)
    {
        QuickTask t;
        t.id = id(n);
        t.title = QStringLiteral("Task %1").arg(n);
        t.createdAt = createdAt;
        t.dueDate = due;
        return t;
    }
    static QuickTask completed(QuickTask t, const QDateTime& at)
    {
        t.completedAt = at;
        return t;
    }
    static QuickTask archived(QuickTask t, const QDateTime& at)
    {
        t.archivedAt = at;
        return t;
    }
    static QuickTask snoozed(QuickTask t, const QDateTime& until)
    {
        t.snoozedUntil = until;
        return t;
    }
    static QList<QUuid> ids(const QList<QuickTask>& tasks)
    {
        QList<QUuid> result;
        for (const QuickTask& t : tasks)
            result.append(t.id);
        return result;
    }
};
