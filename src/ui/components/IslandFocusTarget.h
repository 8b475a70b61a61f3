#pragma once

// What the focus coordinator needs of one text control, so the claim logic runs the same against
// a Qt Quick field and against a scripted control in tests.
class IslandFocusTarget {
public:
    virtual ~IslandFocusTarget() = default;

    virtual bool hasWindow() const = 0;
    // The control holds the keyboard focus of its window. A single-line control outside any window
    // counts as owning focus, so no request loop runs until it is attached.
    virtual bool ownsFocus() const = 0;
    // Asks the window to give the control keyboard focus.
    virtual void requestFocus() = 0;
    // Asks the window to give keyboard focus to nothing in particular.
    virtual void releaseFocus() = 0;
    // The control is editing (single line: an editing session is open).
    virtual bool hasActiveEditor() const = 0;
    virtual void selectAll() = 0;
};
