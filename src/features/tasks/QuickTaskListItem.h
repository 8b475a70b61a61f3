#pragma once

#include "QuickTaskListSection.h"

#include <QString>
#include <variant>

// One row of the flattened Tasks list: a section header or a task.
struct QuickTaskListItem {
    std::variant<QuickTaskListSection, QuickTask> value;

    static QuickTaskListItem sectionHeader(QuickTaskListSection section) { return {std::move(section)}; }
    static QuickTaskListItem task(QuickTask task) { return {std::move(task)}; }

    bool isSectionHeader() const { return std::holds_alternative<QuickTaskListSection>(value); }
    const QuickTaskListSection* section() const { return std::get_if<QuickTaskListSection>(&value); }
    const QuickTask* taskValue() const { return std::get_if<QuickTask>(&value); }
    // The row's list identity: the task id in canonical upper-case form, or "section-" and the
    // section id.
    QString id() const;

    bool operator==(const QuickTaskListItem&) const = default;
};
