/*
 * Maps Tab presses to focus moves, testing Shift first because a shifted Tab would also match the
 * plain Tab check.
 */
#include "IslandPlainTextCommandPolicy.h"

std::optional<IslandPlainTextCommand> IslandPlainTextCommandPolicy::command(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && modifiers.testFlag(Qt::ShiftModifier)))
        return IslandPlainTextCommand::MoveFocusBackward;
    if (key == Qt::Key_Tab)
        return IslandPlainTextCommand::MoveFocusForward;
    return std::nullopt;
}
