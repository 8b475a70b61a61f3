#pragma once

#include "platform/GlobalHotKeys.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <memory>
#include <mutex>

class X11EventConnection;
struct _XCBKeySymbols;
struct xcb_key_press_event_t;

// Global chords as passive key grabs on the root window, over the shared private connection to
// the X server (X11EventConnection; its reader thread hands the key events to the GUI thread). Each chord is grabbed once per keycode that produces its key symbol and once more with
// CapsLock, NumLock and both, so a lock key never breaks it; all of these count as one
// registration, and if any of them is refused (another client owns the chord) the others are
// released again. Which bits are Alt, Super and NumLock is read from the server's modifier
// mapping, never assumed.
//
// With XKB, auto-repeat is made detectable, so a held chord gives one press. A change of the
// keyboard mapping (core MappingNotify or XKB map notifications) refreshes the key symbols; when
// it moves a chord to other keys or bits, it is reported once per event-loop turn and the owner
// registers again. A notice that moves no chord (the desktop sends one whenever another keyboard
// types) keeps the grabs untouched.
//
// A chord that holds the keyboard is grabbed in synchronous mode: its press freezes the keyboard
// in the server, and the reader thread, on reading the press, hands the press on and then takes
// an active grab of the whole keyboard and thaws it (a release asked for in between waits for
// the grab). So even keys typed in the same instant as the chord (queued in the server
// behind it) come here, never to the window that had the focus. They are kept on the reader
// thread; releaseHeldKeys() sends them to the chosen window as synthetic key events carrying
// their own keycode, modifiers and time, passes on keys typed without a pause the same way, and
// ungrabs once the keyboard is quiet. Keys the server sent before it saw the ungrab (told apart by
// the sequence number they carry) follow to the same window.
//
// Each press also becomes the toolkit's user time, so the island activated in answer to it carries
// the time of the key event and a window manager's focus-stealing prevention lets it through.
class X11GlobalHotKeys final : public GlobalHotKeys {
    Q_OBJECT
public:
    // `displayName` empty: the DISPLAY of the environment.
    explicit X11GlobalHotKeys(QByteArray displayName = QByteArray(), QObject* parent = nullptr);
    ~X11GlobalHotKeys() override;

    bool installHandler(QString* error) override;
    bool registerHotKey(int qtKey, HotKeyModifiers modifiers, quint32 id, QString* error) override;
    void unregisterAll() override;
    void setHoldsKeyboard(quint32 id, bool holds) override;
    void releaseHeldKeys(quint64 window) override;
    bool isHoldingKeys() const override;

    bool isConnected() const { return m_connection != nullptr; }
    bool hasDetectableAutoRepeat() const { return m_detectableAutoRepeat; }
    int grabCount() const;

    // The X key symbol of a Qt key (Latin-1 keys as their lower-case symbol, Space, Return...); 0
    // when there is none.
    static quint32 keysymForQtKey(int qtKey);

private:
    struct Grab {
        quint32 id;
        QList<quint8> keycodes;
        quint16 modifiers; // without the lock bits
        bool holdsKeyboard = false;
        // What was asked for, to tell whether a new keyboard mapping moves the chord.
        quint32 keysym = 0;
        HotKeyModifiers requested;
    };
    struct KeptKey {
        bool press;
        quint8 keycode;
        quint16 state;
        quint32 time;
    };

    void connectToDisplay(const QByteArray& displayName);
    void disconnectFromDisplay();
    void enableXkb();
    void readModifierMapping();
    // On the reader thread; `event` as X11EventConnection hands it.
    bool handleEvent(const void* event);
    // Hands a press to the GUI thread's chord matching.
    void postPress(const xcb_key_press_event_t& press);
    void noteConnectionLost();
    void handleKeyRelease(quint8 keycode, quint32 time);
    void handleKeyPress(quint8 keycode, quint16 state, quint32 time);
    void noteMappingChanged();
    void ungrab(const Grab& grab, quint16 numLockMask);
    // The modifier bits and the keys of a chord under the current mapping.
    quint16 chordMask(const HotKeyModifiers& modifiers) const;
    QList<quint8> keycodesOf(quint32 keysym) const;
    // Whether every registered chord is on the keys and bits the current mapping gives it, with
    // `numLockMask` the NumLock bit it was grabbed under.
    bool chordsFollowMapping(quint16 numLockMask) const;
    static QList<quint16> lockVariants(quint16 numLockMask);
    // On the reader thread, under m_holdMutex.
    // The chord registered for this press, if any (`holding`: only those that hold the keyboard).
    bool isChord(quint8 keycode, quint16 state, bool holding) const;
    bool keepOrForward(quint8 type, const void* event);
    void sendKey(quint32 window, const KeptKey& key) const;
    void releaseHeldKeysTo(quint32 window);
    // After a release, once the keyboard has been quiet for a moment: the grab goes.
    void endPassingIfQuiet(bool now);

    std::shared_ptr<X11EventConnection> m_x;
    int m_subscription = 0;
    struct xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    _XCBKeySymbols* m_symbols = nullptr;
    quint8 m_xkbEventBase = 0;
    bool m_detectableAutoRepeat = false;
    bool m_mappingChangePending = false;
    // A registration failed since the chords were last let go.
    bool m_registrationRefused = false;
    quint16 m_altMask = 0;
    quint16 m_superMask = 0;
    quint16 m_numLockMask = 0;
    QList<Grab> m_grabs;
    // Keycodes whose press was delivered and not yet released, with the time of their latest press
    // or repeat (repeats are not presses). A key quiet for longer than heldKeyTimeout counts as
    // released, should its release ever have gone elsewhere.
    QHash<quint8, quint32> m_held;
    static constexpr quint32 heldKeyTimeoutMs = 1000;
    // Time of the last release per keycode: without XKB a repeat is a release and a press with
    // the same time.
    QHash<quint8, quint32> m_lastRelease;

    QSet<quint32> m_holdingIDs;
    // What the reader thread reads and writes: the chords (a copy of m_grabs) and the hold.
    mutable std::mutex m_holdMutex;
    QList<Grab> m_lockedGrabs;
    bool m_holding = false;
    quint8 m_holdChordKey = 0;
    QList<KeptKey> m_kept;
    QSet<quint8> m_keptDown;
    // Released to a window, the grab stays while keys keep coming: each is passed on to the window
    // at once, in order, until the keyboard is quiet and no key is down. Keys typed on through the
    // release so never overtake the ones kept.
    bool m_passing = false;
    quint32 m_passWindow = 0;
    std::chrono::steady_clock::time_point m_passStartedAt;
    std::chrono::steady_clock::time_point m_lastKeyAt;
    QTimer m_passQuiet;
    // After the ungrab: keys the server sent before it saw it go to this window.
    quint32 m_forwardWindow = 0;
    quint32 m_forwardBefore = 0;
    QTimer m_holdLimit;
};
