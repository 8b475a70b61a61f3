#pragma once

#include "QuickTaskFilter.h"
#include "core/PanelKeyEvent.h"

#include <QString>
#include <Qt>
#include <optional>

// One key press on the Tasks tab turned into what the key handler asks of the task store. Keys
// are the island's portable key codes (PanelKeyCode); the significant modifiers are Shift, Ctrl,
// Alt and Super.
struct TasksKeyboardAction {
    enum class Kind {
        DismissSearch,
        CloseDetail,
        CloseCreate,
        FocusSearch,
        OpenDetail,
        Complete,
        MoveFilter,    // `delta`: -1 or +1
        MoveSelection, // `delta`: -1 or +1
        SelectFilter,  // `filter`
        Delete,
        Snooze,
    };

    Kind kind = Kind::OpenDetail;
    int delta = 0;
    QuickTaskFilter filter = QuickTaskFilter::Today;

    static TasksKeyboardAction of(Kind kind) { return {kind, 0, QuickTaskFilter::Today}; }
    static TasksKeyboardAction moveFilter(int delta) { return {Kind::MoveFilter, delta, QuickTaskFilter::Today}; }
    static TasksKeyboardAction moveSelection(int delta) { return {Kind::MoveSelection, delta, QuickTaskFilter::Today}; }
    static TasksKeyboardAction selectFilter(QuickTaskFilter filter) { return {Kind::SelectFilter, 0, filter}; }
    bool operator==(const TasksKeyboardAction&) const = default;

    // What the Tasks tab's state says at the moment of the press.
    struct State {
        bool isSearchActive = false; // the search is focused or holds a query
        bool isSearchFocused = false;
        bool canNavigateList = false; // the list surface is active
        bool isDetailVisible = false;
        bool isCreateVisible = false;
        QString completeShortcut;
        QString snoozeShortcut;
        bool hasActionableTask = false;
        bool isTextEditing = false;
    };

    // Nothing: the key is not the Tasks tab's; it goes on to the text fields and the list.
    static std::optional<TasksKeyboardAction> resolve(quint16 keyCode, Qt::KeyboardModifiers modifiers, const State& state);
    static std::optional<TasksKeyboardAction> resolve(const PanelKeyEvent& event, const State& state)
    {
        return resolve(event.code(), event.modifiers, state);
    }

    // A complete or snooze key setting as a key name: "⌘" removed, the word "Return" (exactly so
    // written) becomes "↩", white space trimmed, upper-cased. A setting longer than
    // shortcutSettingBound is cut first: no key name is anywhere near that long, so a hand-edited
    // megabyte costs nothing and matches nothing.
    static QString normalizedShortcut(const QString& setting);
    static constexpr qsizetype shortcutSettingBound = 32;

    // Return, Space, the arrows and the filter digits 1 to 3, with no significant modifier: the
    // keys the list handles itself.
    static bool allowsUnmodifiedListNavigation(quint16 keyCode, Qt::KeyboardModifiers modifiers);
    static bool allowsUnmodifiedListNavigation(const PanelKeyEvent& event)
    {
        return allowsUnmodifiedListNavigation(event.code(), event.modifiers);
    }
};
