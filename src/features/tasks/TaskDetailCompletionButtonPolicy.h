#pragma once

#include "QuickTask.h"

#include <QString>

// The one button of a task detail that completes, reopens or restores its task, by the task's
// state: archived first, then completed, then open.
struct TaskDetailCompletionButtonPolicy {
    enum class Action { RestoreArchived,
                        Reopen,
                        Complete };
    struct Button {
        QString title;
        QString symbol;
        // "mint" or "green": a colour of the island's one colour table.
        QString accent;
        bool prominent = false;
        double height = 34;
        Action action = Action::Complete;
        bool operator==(const Button&) const = default;
    };

    static Button button(const QuickTask& task)
    {
        if (task.isArchived())
            return {QStringLiteral("Restore to Completed"), QStringLiteral("arrow.uturn.backward.circle"), QStringLiteral("mint"), true, 30,
                    Action::RestoreArchived};
        if (task.isCompleted())
            return {QStringLiteral("Reopen Task"), QStringLiteral("arrow.uturn.backward"), QStringLiteral("green"), false, 34, Action::Reopen};
        return {QStringLiteral("Complete Task"), QStringLiteral("checkmark"), QStringLiteral("green"), true, 34, Action::Complete};
    }
};
