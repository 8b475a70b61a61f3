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
    // The control keeps the focus of its focus scope: it has the keyboard focus now, or takes it
    // back when its window is active again (a hidden window's field still holds it).
    virtual bool holdsFocus() const = 0;
    // Takes the focus away from the control, so it neither has nor gets it back; the keys go to
    // its focus scope.
    virtual void releaseFocus() = 0;
    // The control is editing (single line: an editing session is open).
    virtual bool hasActiveEditor() const = 0;
    virtual void selectAll() = 0;
};
