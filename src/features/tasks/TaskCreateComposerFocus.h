#pragma once

#include <QMetaType>
#include <QString>
#include <array>
#include <optional>

// The task composer's field that has keyboard focus. The two custom parts exist only while the
// due preset is Custom.
enum class TaskCreateComposerFocus { Title,
                                     Notes,
                                     Due,
                                     CustomDate,
                                     CustomTime };

struct TaskCreateComposerFocuses {
    static constexpr std::array<TaskCreateComposerFocus, 5> all{TaskCreateComposerFocus::Title, TaskCreateComposerFocus::Notes,
                                                                TaskCreateComposerFocus::Due, TaskCreateComposerFocus::CustomDate,
                                                                TaskCreateComposerFocus::CustomTime};
    // "title", "notes", "due", "customDate", "customTime".
    static QString rawValue(TaskCreateComposerFocus focus);
    static std::optional<TaskCreateComposerFocus> fromRawValue(const QString& raw);
};

Q_DECLARE_METATYPE(TaskCreateComposerFocus)
