#pragma once

#include "core/QuickTaskUrgency.h"
#include "features/tasks/QuickTaskFilter.h"

#include <QColor>

// How a row of the Tasks list looks: its fill, outline, title and accessory colours and its
// checkbox, from the row's state and the task's urgency at the time it is drawn.
struct QuickTaskRowAppearancePolicy {
    struct RowState {
        QuickTaskUrgency urgency = QuickTaskUrgency::Unscheduled;
        QuickTaskFilter filter = QuickTaskFilter::Today;
        bool isArchived = false;
        bool isSelected = false;
        bool isHovered = false;
        bool isCompleting = false;
        bool isHighlighted = false;
    };
    enum class CheckboxStyle { Interactive,
                               CompletedRecord };
    struct CheckboxLook {
        QColor fill;
        QColor outline;
        double outlineWidth = 0;
        bool showsCheckmark = false;
        QColor checkmark;
        double checkmarkPointSize = 0;
    };

    static bool isUrgent(QuickTaskUrgency urgency);
    static bool isArchivedHistory(const RowState& row) { return row.filter == QuickTaskFilter::Completed && row.isArchived; }
    static QColor rowBackground(const RowState& row);
    static QColor rowBorder(const RowState& row);
    static QColor titleColor(const RowState& row);
    static QColor accessoryColor(const RowState& row);
    // The layer over the fill while the row completes (green) or is highlighted (mint).
    static QColor completingLayer(bool isCompleting);
    static QColor highlightLayer(bool isHighlighted);

    static CheckboxStyle checkboxStyle(QuickTaskFilter filter)
    {
        return filter == QuickTaskFilter::Completed ? CheckboxStyle::CompletedRecord : CheckboxStyle::Interactive;
    }
    static CheckboxLook checkbox(CheckboxStyle style, bool isCompleted, bool isHovered);

    // A filter chip's outline.
    static QColor chipOutline(bool isSelected, bool isHovered);
};
