#pragma once

#include "QuickTask.h"

#include <QList>
#include <QString>

// A titled group of rows in the Tasks list. An empty title shows no header.
struct QuickTaskListSection {
    QString id;
    QString title;
    QList<QuickTask> tasks;

    bool showsHeader() const { return !title.isEmpty(); }
    // "Today (3)"; empty for a section without a header.
    QString displayTitle() const;

    bool operator==(const QuickTaskListSection&) const = default;
};
