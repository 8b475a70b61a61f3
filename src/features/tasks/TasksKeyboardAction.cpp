/*
 * Maps a key press on the Tasks tab to an action by testing the tab's state in a fixed order:
 * modifiers, Escape, text entry, search, list keys, then task keys. The first match wins, so the
 * order of the tests is the priority of the keys. No state is kept or changed here; the caller
 * passes a snapshot and carries out the result.
 */
#include "TasksKeyboardAction.h"

#include "QuickTaskFilterKeyboardPolicy.h"

namespace {
bool hasSignificantModifier(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & PanelKeyEvent::significantModifiers) != Qt::NoModifier;
}
} // namespace

std::optional<TasksKeyboardAction> TasksKeyboardAction::resolve(quint16 keyCode, Qt::KeyboardModifiers modifiers,
                                                                const State& state)
{
    if (hasSignificantModifier(modifiers))
        return std::nullopt;
    // Escape is tested before the text-entry guard, so it still closes things while the user
    // types. One press closes one layer: with a search active over an open detail, the first gives
    // DismissSearch and the detail stays.
    if (keyCode == PanelKeyCode::Escape) {
        if (state.isSearchActive)
            return of(Kind::DismissSearch);
        if (state.isDetailVisible)
            return of(Kind::CloseDetail);
        if (state.isCreateVisible)
            return of(Kind::CloseCreate);
        return std::nullopt;
    }
    // From here on plain characters have a meaning, so a field being typed in must get them first;
    // otherwise a typed "/" would jump to the search.
    if (state.isTextEditing || state.isSearchFocused)
        return std::nullopt;
    if (keyCode == PanelKeyCode::Slash)
        return state.canNavigateList ? std::optional(of(Kind::FocusSearch)) : std::nullopt;
    if (state.canNavigateList) {
        switch (keyCode) {
        case PanelKeyCode::Return:
            return of(Kind::OpenDetail);
        case PanelKeyCode::Space:
            return state.hasActionableTask ? std::optional(of(Kind::Complete)) : std::nullopt;
        case PanelKeyCode::LeftArrow:
            return moveFilter(-1);
        case PanelKeyCode::RightArrow:
            return moveFilter(1);
        case PanelKeyCode::DownArrow:
            return moveSelection(1);
        case PanelKeyCode::UpArrow:
            return moveSelection(-1);
        default:
            // The filter keys come before the task shortcuts, so a shortcut set to a filter digit
            // does not fire while the list can be navigated.
            if (const auto filter = QuickTaskFilterKeyboardPolicy::filterForKeyCode(keyCode))
                return selectFilter(*filter);
            break; // a digit without a filter, or another key: on to the task keys
        }
    }
    // A focused search has already returned above, so isSearchActive here holds back Delete and
    // the shortcuts while an unfocused search still has a query.
    if (state.hasActionableTask && !state.isSearchActive) {
        if (keyCode == PanelKeyCode::Delete || keyCode == PanelKeyCode::ForwardDelete)
            return of(Kind::Delete);
        if (const auto name = PanelKeyEvent::keyName(keyCode)) {
            const QString key = name->toUpper();
            // Both sides are upper-cased, so case does not matter. If the two settings name the
            // same key, Complete wins.
            if (key == normalizedShortcut(state.completeShortcut))
                return of(Kind::Complete);
            if (key == normalizedShortcut(state.snoozeShortcut))
                return of(Kind::Snooze);
        }
    }
    return std::nullopt;
}

QString TasksKeyboardAction::normalizedShortcut(const QString& setting)
{
    QString text = setting.left(shortcutSettingBound);
    // The order matters: "⌘ Return" loses the sign, becomes " ↩" and is then trimmed to "↩".
    // Upper-casing first would give "RETURN", which the case-sensitive replacement misses.
    text.remove(QStringLiteral("⌘"));
    text.replace(QStringLiteral("Return"), QStringLiteral("↩"));
    return text.trimmed().toUpper();
}

bool TasksKeyboardAction::allowsUnmodifiedListNavigation(quint16 keyCode, Qt::KeyboardModifiers modifiers)
{
    if (hasSignificantModifier(modifiers))
        return false;
    switch (keyCode) {
    case PanelKeyCode::Return:
    case PanelKeyCode::Space:
    case PanelKeyCode::LeftArrow:
    case PanelKeyCode::RightArrow:
    case PanelKeyCode::DownArrow:
    case PanelKeyCode::UpArrow:
        return true;
    default:
        // Uses the same lookup as resolve, so both agree on which keys are filter keys.
        return QuickTaskFilterKeyboardPolicy::filterForKeyCode(keyCode).has_value();
    }
}
