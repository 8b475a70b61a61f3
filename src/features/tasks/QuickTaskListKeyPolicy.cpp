/*
 * Maps one key press to a list action without keeping any state; the general conditions and the
 * modifiers can veto a press before the key itself is looked at.
 */
#include "QuickTaskListKeyPolicy.h"

#include <Qt>

QuickTaskListKeyPolicy::Action QuickTaskListKeyPolicy::action(int key, int modifiers, bool isAutoRepeat, bool isListSurfaceActive,
                                                              bool isSearchFocused, bool hasKeyboardTask)
{
    if (isAutoRepeat || !isListSurfaceActive || isSearchFocused)
        return Action::Ignore;
    constexpr int blocking = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier;
    // One blocking modifier is enough, so Shift+Down is ignored rather than moving the selection.
    if (modifiers & blocking)
        return Action::Ignore;
    switch (key) {
    case Qt::Key_Up:
        return Action::MoveSelectionUp;
    case Qt::Key_Down:
        return Action::MoveSelectionDown;
    case Qt::Key_Left:
        return Action::PreviousFilter;
    case Qt::Key_Right:
        return Action::NextFilter;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Action::OpenDetail;
    case Qt::Key_Space:
        // Only Space depends on hasKeyboardTask; Return gives OpenDetail even without one.
        return hasKeyboardTask ? Action::ToggleCompletion : Action::Ignore;
    default:
        return Action::Ignore;
    }
}
