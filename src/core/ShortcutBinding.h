#pragma once

#include <QList>
#include <QString>

// The configurable shortcuts, in the order the registry lists them.
enum class ShortcutBindingID {
    optionLayerLive,
    optionLayerClipboard,
    optionLayerTasks,
    optionLayerSettings,
    optionLayerMirror,
    optionLayerHelp,
    hyperToggle,
    hyperLive,
    hyperClipboard,
    hyperTasks,
    hyperSettings,
    hyperMirror,
    hyperHelp,
    quickAdd,
    tasksComplete,
    tasksSnooze,
    clipboardDelete,
};

// Where a shortcut is heard: the section keys after the Alt double-tap, the Hyper chords, the
// global quick-add chord, keys of the open Tasks list and of the open Clipboard tab.
enum class ShortcutScope {
    optionLayer,
    hyper,
    quickAddGlobal,
    tasksListPanel,
    clipboardList,
};

enum class ShortcutConflictSeverity {
    info = 0,
    warning = 1,
    error = 2,
};

namespace ShortcutBindingIDs {
QList<ShortcutBindingID> all();
QString rawValue(ShortcutBindingID id);
// The short name used inside conflict texts ("Fallback key", "Quick Add", "Delete item").
QString displayLabel(ShortcutBindingID id);
bool isSectionNavigationShortcut(ShortcutBindingID id);
// Whether the auto-fix may put its key back to the default.
bool isAutoFixable(ShortcutBindingID id);
bool isOptionLayer(ShortcutBindingID id);
} // namespace ShortcutBindingIDs

namespace ShortcutScopes {
QList<ShortcutScope> all();
QString rawValue(ShortcutScope scope);
} // namespace ShortcutScopes

// One configurable shortcut as the settings define it now.
struct ShortcutBinding {
    ShortcutBindingID id = ShortcutBindingID::optionLayerLive;
    QString label;
    ShortcutScope scope = ShortcutScope::optionLayer;
    // The whole chord as messages write it ("Hyper+L", "Alt, Alt, C").
    QString displayChord;
    // The normalised key every comparison uses.
    QString conflictKey;
    bool isActive = true;

    bool isSectionNavigationShortcut() const { return ShortcutBindingIDs::isSectionNavigationShortcut(id); }
    bool operator==(const ShortcutBinding&) const = default;
};
