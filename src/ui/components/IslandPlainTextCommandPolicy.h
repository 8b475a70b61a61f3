#pragma once

#include <QObject>
#include <Qt>
#include <optional>

// Commands an island text field hands to its owner instead of handling them itself.
class IslandPlainTextCommands {
    Q_GADGET
public:
    enum class Command { MoveFocusForward,
                         MoveFocusBackward };
    Q_ENUM(Command)
};
using IslandPlainTextCommand = IslandPlainTextCommands::Command;

// Tab moves focus forward and Shift-Tab (Backtab) backward; every other key (Return, Escape, …)
// is left to the field's own handling.
struct IslandPlainTextCommandPolicy {
    static std::optional<IslandPlainTextCommand> command(int key, Qt::KeyboardModifiers modifiers);
};
