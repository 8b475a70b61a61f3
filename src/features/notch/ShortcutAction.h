#pragma once

#include "core/PanelTab.h"

#include <QMetaType>
#include <QString>

// What a keyboard shortcut (global hot key, Alt double-tap, settings pane button) asks the island
// to do.
struct ShortcutAction {
    enum class Kind {
        Toggle,
        PresentCommandSession, // with or without the command strip's visual hint
        OpenTab,
        OpenSettings,
        OpenMirror,
        QuickAddTask,
        ShowShortcutHelp,
        Dismiss,
    };

    Kind kind = Kind::Toggle;
    // For OpenTab.
    PanelTab tab = PanelTab::Live;
    // For PresentCommandSession.
    bool showVisualHint = false;

    static ShortcutAction toggle() { return {Kind::Toggle}; }
    static ShortcutAction presentCommandSession(bool showVisualHint)
    {
        return {Kind::PresentCommandSession, PanelTab::Live, showVisualHint};
    }
    static ShortcutAction openTab(PanelTab tab) { return {Kind::OpenTab, tab}; }
    static ShortcutAction openSettings() { return {Kind::OpenSettings}; }
    static ShortcutAction openMirror() { return {Kind::OpenMirror}; }
    static ShortcutAction quickAddTask() { return {Kind::QuickAddTask}; }
    static ShortcutAction showShortcutHelp() { return {Kind::ShowShortcutHelp}; }
    static ShortcutAction dismiss() { return {Kind::Dismiss}; }

    // "toggle", "openTab(Clipboard)", "presentCommandSession(hint)": for logs.
    QString description() const;

    bool operator==(const ShortcutAction&) const = default;
};

Q_DECLARE_METATYPE(ShortcutAction)
