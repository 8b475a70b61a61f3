/*
 * Converts a composer focus value to its text name and back. The switch is the one table of names,
 * and the reverse lookup searches through it, so the two directions cannot disagree.
 */
#include "TaskCreateComposerFocus.h"

QString TaskCreateComposerFocuses::rawValue(TaskCreateComposerFocus focus)
{
    switch (focus) {
    case TaskCreateComposerFocus::Title:
        return QStringLiteral("title");
    case TaskCreateComposerFocus::Notes:
        return QStringLiteral("notes");
    case TaskCreateComposerFocus::Due:
        return QStringLiteral("due");
    case TaskCreateComposerFocus::CustomDate:
        return QStringLiteral("customDate");
    case TaskCreateComposerFocus::CustomTime:
        return QStringLiteral("customTime");
    }
    return QStringLiteral("title");
}

std::optional<TaskCreateComposerFocus> TaskCreateComposerFocuses::fromRawValue(const QString& raw)
{
    // The match is exact and case-sensitive: "customDate" gives CustomDate, while "customdate"
    // gives nothing.
    for (TaskCreateComposerFocus focus : all) {
        if (rawValue(focus) == raw)
            return focus;
    }
    return std::nullopt;
}
