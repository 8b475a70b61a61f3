#pragma once

#include "platform/PanelShellShape.h"
#include "platform/ScreenRect.h"

#include <QObject>
#include <functional>
#include <optional>

class QWindow;

// The one borderless, always-on-top window the island is drawn in. It is created once and then
// only moved, shown and hidden; it is never closed. Frames are in screen coordinates (origin at
// the bottom-left of the primary screen, y up), like all island geometry.
//
// The window starts hidden, click-through off, fully opaque (alpha 1) and unable to take keyboard
// focus. Every member is called on the GUI thread and returns at once.
class PanelWindow : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PanelWindow() override = default;

    // The toolkit window that shows the island, for screen captures; none where nothing is drawn.
    virtual QWindow* captureWindow() const { return nullptr; }
    // Shown (ordered front and not ordered out since).
    virtual bool isVisible() const = 0;
    // On the virtual desktop the user is looking at. The window is kept on every desktop, so this
    // turns false only when the window manager pinned it to one desktop and the user left it.
    virtual bool isOnActiveSpace() const = 0;

    virtual ScreenRect frame() const = 0;
    // Moves and resizes at once, without animation; the hosted view follows the new size.
    virtual void setFrame(const ScreenRect& frame) = 0;

    // Shows the window above everything, without taking keyboard focus.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;

    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;

    // Click-through: pointer events pass to whatever lies below.
    virtual bool ignoresMouseEvents() const = 0;
    virtual void setIgnoresMouseEvents(bool ignores) = 0;

    // Whether the window may take keyboard focus. Off, the window manager never focuses it and
    // showing it leaves the focused application alone.
    virtual bool acceptsFocus() const = 0;
    virtual void setAcceptsFocus(bool accepts) = 0;
    // Makes this the focused window (the window manager activates our application with it).
    virtual void activate() = 0;
    // The window has the keyboard focus of the application (the window manager granted it).
    virtual bool isKey() const = 0;
    // The item with keyboard focus inside the window edits text (TextEditingFocus).
    virtual bool hasTextEditingFocus() const = 0;
    // The item with keyboard focus takes every key itself (TextEditingFocus::takesAllKeys).
    virtual bool focusTakesAllKeys() const = 0;
    // Takes keyboard focus away from whichever item inside the window holds it (focus goes to the
    // window's content).
    virtual void clearFocusItem() = 0;

    // Asks again to be on every virtual desktop (before the window is shown).
    virtual void joinActiveSpace() = 0;

    // Draws what the view shows now, at once when the window is on screen, so the first frame of
    // a motion is visible before the motion starts.
    virtual void flushFrame() = 0;
    // The display is producing frames for this window: shown and exposed. Island motion holds
    // while it is false, so no part of an animation plays unseen.
    virtual bool isDisplaying() const = 0;

    // Where the island is in the window. Without a compositor the window cannot be translucent,
    // so it is cut to this shape; with one, the view's own transparency does the job. None: the
    // whole window.
    virtual void setShellShape(const std::optional<PanelShellShape>& shape) = 0;

signals:
    // A mouse button went down inside the window (the event still reaches the view).
    void mouseDownInside();
    // The user switched to another virtual desktop.
    void activeSpaceChanged();
    // A frame of the window reached the screen.
    void framePresented();
    // isDisplaying() changed.
    void displayingChanged();
};
