/*
 * Chooses the colours of a task row, its checkbox and its chip from plain state flags, holding no
 * state of its own. Each row function tests its conditions in order of priority and returns at the
 * first match, so the order of the tests decides which look wins when several flags are set.
 * Urgent rows take their colours from the urgency chrome style, the others from mint, white or
 * clear.
 */
#include "QuickTaskRowAppearancePolicy.h"

#include "IslandColor.h"
#include "IslandSystemColor.h"
#include "QuickTaskUrgencyChromeStyle.h"

using C = IslandSystemColor;

bool QuickTaskRowAppearancePolicy::isUrgent(QuickTaskUrgency urgency)
{
    return urgency == QuickTaskUrgency::Overdue || urgency == QuickTaskUrgency::DueSoon || urgency == QuickTaskUrgency::DueToday;
}

// Completing or highlighted beats selected, which beats hover, which beats urgency alone. An
// urgent row that is hovered keeps its urgency fill in the hovered variant, so that test must
// precede the plain hover one.
QColor QuickTaskRowAppearancePolicy::rowBackground(const RowState& row)
{
    if (row.isCompleting || row.isHighlighted)
        return C::withOpacity(C::mint(), 0.14);
    if (row.isSelected)
        return C::withOpacity(C::mint(), 0.10);
    if (row.isHovered && isUrgent(row.urgency))
        return QuickTaskUrgencyChromeStyle::listRowFill(row.urgency, true);
    if (row.isHovered)
        return C::whiteAt(0.06);
    if (isUrgent(row.urgency))
        return QuickTaskUrgencyChromeStyle::listRowFill(row.urgency, false);
    return C::clear();
}

// Same order as the background, except that completing and highlighted have no border of their
// own: such a row falls through to the selected, hover or urgency border.
QColor QuickTaskRowAppearancePolicy::rowBorder(const RowState& row)
{
    if (row.isSelected)
        return C::withOpacity(C::mint(), 0.30);
    if (row.isHovered && isUrgent(row.urgency))
        return QuickTaskUrgencyChromeStyle::listRowBorder(row.urgency, true);
    if (row.isHovered)
        return C::whiteAt(0.12);
    if (isUrgent(row.urgency))
        return QuickTaskUrgencyChromeStyle::listRowBorder(row.urgency, false);
    return C::clear();
}

QColor QuickTaskRowAppearancePolicy::titleColor(const RowState& row)
{
    // Tested before the filter, so an archived row gets the fainter tertiary colour even under the
    // Completed filter.
    if (isArchivedHistory(row))
        return IslandColor::textTertiary();
    if (row.filter == QuickTaskFilter::Completed)
        return IslandColor::textSecondary();
    return IslandColor::textPrimary();
}

QColor QuickTaskRowAppearancePolicy::accessoryColor(const RowState& row)
{
    if (isArchivedHistory(row))
        return IslandColor::textTertiary();
    if (row.filter == QuickTaskFilter::Completed)
        return IslandColor::textSecondary();
    return QuickTaskUrgencyChromeStyle::dueTextColor(row.urgency);
}

// When off, this is still green at opacity 0 rather than a different colour, so on and off differ
// in opacity only.
QColor QuickTaskRowAppearancePolicy::completingLayer(bool isCompleting)
{
    return C::withOpacity(C::green(), isCompleting ? 0.18 : 0);
}

QColor QuickTaskRowAppearancePolicy::highlightLayer(bool isHighlighted)
{
    return C::withOpacity(C::mint(), isHighlighted ? 0.16 : 0);
}

QuickTaskRowAppearancePolicy::CheckboxLook QuickTaskRowAppearancePolicy::checkbox(CheckboxStyle style, bool isCompleted, bool isHovered)
{
    CheckboxLook look;
    // A completed record shows its checkmark whatever isCompleted says; that flag matters only for
    // the other style below.
    if (style == CheckboxStyle::CompletedRecord) {
        look.fill = C::withOpacity(C::green(), isHovered ? 0.22 : 0.14);
        look.outline = C::withOpacity(C::green(), isHovered ? 0.42 : 0.28);
        look.outlineWidth = 1;
        look.showsCheckmark = true;
        look.checkmark = C::withOpacity(C::green(), 0.92);
        look.checkmarkPointSize = 8;
        return look;
    }
    // Once completed, hover no longer changes the fill or outline; an open box is unfilled until
    // hovered.
    look.fill = isCompleted ? C::green() : C::whiteAt(isHovered ? 0.08 : 0);
    look.outline = isCompleted ? C::withOpacity(C::green(), 0.9) : C::whiteAt(isHovered ? 0.48 : 0.24);
    look.outlineWidth = 2;
    look.showsCheckmark = isCompleted;
    look.checkmark = C::white();
    look.checkmarkPointSize = 9;
    return look;
}

QColor QuickTaskRowAppearancePolicy::chipOutline(bool isSelected, bool isHovered)
{
    return C::withOpacity(C::mint(), isSelected ? 0.42 : isHovered ? 0.28
                                                                   : 0.14);
}
