#pragma once

#include "QuickTaskCalendar.h"
#include "core/QuickTaskUrgency.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <optional>

// One quick task: a short to-do with optional notes and due date, an optional snooze, and the
// moments it was created, completed and archived. A plain value; the store owns the list and
// everything else works on copies, naming a task by its id.
struct QuickTask {
    QUuid id;
    QString title;
    std::optional<QString> notes;
    std::optional<QDateTime> dueDate;
    QDateTime createdAt;
    std::optional<QDateTime> completedAt;
    // When present it replaces dueDate for every due-time decision; dueDate stays as the user set it.
    std::optional<QDateTime> snoozedUntil;
    std::optional<QDateTime> archivedAt;

    // The snooze when present (even when earlier than the due date), else the due date.
    std::optional<QDateTime> effectiveDueDate() const { return snoozedUntil ? snoozedUntil : dueDate; }
    bool isCompleted() const { return completedAt.has_value(); }
    bool isArchived() const { return archivedAt.has_value(); }
    // Open (not completed) and its effective due time lies strictly before `now`. Archiving
    // plays no part.
    bool isOverdue(const QDateTime& now) const;
    // How pressing the task is at `now`. Every caller passes 7200 s as the due-soon threshold.
    QuickTaskUrgency urgency(const QDateTime& now, const QuickTaskCalendar& calendar, double dueSoonThreshold) const;

    static constexpr double dueSoonThresholdSeconds = 7200;

    bool operator==(const QuickTask&) const = default;
};

size_t qHash(const QuickTask& task, size_t seed = 0);

Q_DECLARE_METATYPE(QuickTask)
