#pragma once

#include <QObject>
#include <QString>
#include <optional>

// The modifiers of a global chord, in the desktop's own words. Hyper is all four held together.
struct HotKeyModifiers {
    bool control = false;
    bool alt = false;
    bool shift = false;
    bool super = false;

    static HotKeyModifiers hyper() { return {true, true, true, true}; }
    static HotKeyModifiers altSuper() { return {false, true, false, true}; }
    bool operator==(const HotKeyModifiers&) const = default;
};

// System-wide key chords: each registered chord is heard wherever the keyboard focus is, and the
// press is delivered to this application only. Keys are named by Qt key codes (Qt::Key_L,
// Qt::Key_Period, Qt::Key_Space); the backend maps them to the desktop's keys.
//
// Every member runs on the GUI thread. `pressed` is emitted once per physical press (a held chord
// repeats nothing) with the id the chord was registered under.
class GlobalHotKeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~GlobalHotKeys() override = default;

    // Makes ready to receive presses. False (with `error` set) when the desktop cannot deliver
    // global chords at all (no display, the connection was lost).
    virtual bool installHandler(QString* error) = 0;
    // Registers one chord. False (with `error` set) when it cannot be had: another application
    // holds it, the key does not exist on this keyboard, or the display refused.
    virtual bool registerHotKey(int qtKey, HotKeyModifiers modifiers, quint32 id, QString* error) = 0;
    // Releases every chord registered so far; the handler goes with them.
    virtual void unregisterAll() = 0;

    // A chord marked before it is registered keeps the keyboard from its press on: whatever is
    // typed after it reaches no window and is kept, in order, until releaseHeldKeys() hands it on.
    // The window that is to take the keys may still be on its way to the keyboard focus; nothing
    // typed meanwhile lands in the application that had it. Should nobody release the keys, the
    // hold ends by itself after heldKeysLimitMs and they go to the focused window.
    virtual void setHoldsKeyboard(quint32 id, bool holds)
    {
        Q_UNUSED(id);
        Q_UNUSED(holds);
    }
    // Ends the hold: the kept keys go, in the order typed and with the modifiers they had, to the
    // native window `window` (0: the window with the keyboard focus now), so do keys typed on
    // without a pause, and the keyboard is given back once it is quiet. Nothing happens when no
    // hold is on.
    virtual void releaseHeldKeys(quint64 window) { Q_UNUSED(window); }
    virtual bool isHoldingKeys() const { return false; }

    static constexpr int heldKeysLimitMs = 2000;

signals:
    void pressed(quint32 id);
    // The keyboard's layout or mapping changed: registered chords may now name other keys.
    void keyboardMappingChanged();
    // The display went away: nothing is registered any more.
    void connectionLost();
};
