#include "X11GlobalHotKeys.h"

#include "X11Connection.h"
#include "X11EventConnection.h"
#include "utilities/Logger.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>
#include <QtGui/private/qtx11extras_p.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// The XKB header names a member `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdlib>

KALVOR_DECLARE_LOGGER(log, "X11GlobalHotKeys")

namespace {
constexpr quint32 keysymAltL = 0xffe9;
constexpr quint32 keysymAltR = 0xffea;
constexpr quint32 keysymMetaL = 0xffe7;
constexpr quint32 keysymSuperL = 0xffeb;
constexpr quint32 keysymSuperR = 0xffec;
constexpr quint32 keysymNumLock = 0xff7f;
constexpr quint8 badAccess = 10;
// Only the eight modifier bits of a key event's state: pointer buttons and the XKB group are not
// part of a chord.
constexpr quint16 modifierBits = 0xff;
} // namespace

X11GlobalHotKeys::X11GlobalHotKeys(QByteArray displayName, QObject* parent)
    : GlobalHotKeys(parent)
{
    m_holdLimit.setSingleShot(true);
    m_holdLimit.setInterval(heldKeysLimitMs);
    connect(&m_holdLimit, &QTimer::timeout, this, [this] {
        if (!isHoldingKeys())
            return;
        log().warning(QStringLiteral("Nobody took the keys typed after a chord; they go to the focused window"));
        releaseHeldKeys(0);
    });
    m_passQuiet.setInterval(40);
    connect(&m_passQuiet, &QTimer::timeout, this, [this] { endPassingIfQuiet(false); });
    connectToDisplay(displayName);
}

X11GlobalHotKeys::~X11GlobalHotKeys()
{
    releaseHeldKeys(0);
    endPassingIfQuiet(true);
    unregisterAll();
    disconnectFromDisplay();
}

void X11GlobalHotKeys::connectToDisplay(const QByteArray& displayName)
{
    m_x = X11EventConnection::forDisplay(displayName);
    if (!m_x) {
        log().warning(QStringLiteral("Cannot connect to the X display; global shortcuts are off"));
        return;
    }
    m_connection = m_x->get();
    m_root = m_x->root();
    m_symbols = xcb_key_symbols_alloc(m_connection);
    enableXkb();
    readModifierMapping();
    m_subscription = m_x->subscribe([this](const void* event) {
        return handleEvent(event) ? X11EventConnection::Pace::Prompt : X11EventConnection::Pace::Relaxed;
    });
}

void X11GlobalHotKeys::disconnectFromDisplay()
{
    if (m_subscription)
        m_x->unsubscribe(m_subscription);
    m_subscription = 0;
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
    m_symbols = nullptr;
    m_x.reset();
    m_connection = nullptr;
    m_grabs.clear();
    m_held.clear();
    std::lock_guard lock(m_holdMutex);
    m_lockedGrabs.clear();
    m_holding = false;
    m_passing = false;
    m_kept.clear();
    m_forwardWindow = 0;
}

void X11GlobalHotKeys::enableXkb()
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_xkb_id);
    if (!extension || !extension->present)
        return;
    xcb_xkb_use_extension_reply_t* use =
        xcb_xkb_use_extension_reply(m_connection, xcb_xkb_use_extension(m_connection, 1, 0), nullptr);
    const bool supported = use && use->supported;
    free(use);
    if (!supported)
        return;
    m_xkbEventBase = extension->first_event;
    xcb_xkb_per_client_flags_reply_t* flags = xcb_xkb_per_client_flags_reply(
        m_connection,
        xcb_xkb_per_client_flags(m_connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr);
    m_detectableAutoRepeat = flags && (flags->value & XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT);
    free(flags);
    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    xcb_xkb_select_events(m_connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, mapParts, mapParts, nullptr);
}

void X11GlobalHotKeys::readModifierMapping()
{
    m_altMask = m_superMask = m_numLockMask = 0;
    if (!m_connection || !m_symbols)
        return;
    xcb_get_modifier_mapping_reply_t* mapping =
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (!mapping)
        return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping);
    const int perModifier = mapping->keycodes_per_modifier;
    // Modifiers 0-2 are Shift, Lock and Control; 3-7 are Mod1-Mod5, whatever the keyboard puts there.
    for (int modifier = 3; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (!code)
                continue;
            for (int column = 0; column < 4; ++column) {
                const xcb_keysym_t sym = xcb_key_symbols_get_keysym(m_symbols, code, column);
                const quint16 bit = quint16(1u << modifier);
                if (sym == keysymAltL || sym == keysymAltR || (sym == keysymMetaL && !m_altMask))
                    m_altMask |= bit;
                else if (sym == keysymSuperL || sym == keysymSuperR)
                    m_superMask |= bit;
                else if (sym == keysymNumLock)
                    m_numLockMask |= bit;
            }
        }
    }
    free(mapping);
    // An Alt bit that also carries Super (some layouts put both on Mod4) cannot tell them apart.
    if (m_altMask & m_superMask)
        log().warning(QStringLiteral("Alt and Super share a modifier bit (0x%1)").arg(m_altMask & m_superMask, 0, 16));
}

quint32 X11GlobalHotKeys::keysymForQtKey(int qtKey)
{
    if (qtKey == Qt::Key_Space)
        return 0x20;
    if (qtKey == Qt::Key_Return)
        return 0xff0d;
    if (qtKey == Qt::Key_Enter)
        return 0xff8d;
    if (qtKey > 0x20 && qtKey < 0x7f) {
        // Latin-1 keys: the key symbol of the unshifted letter.
        if (qtKey >= 'A' && qtKey <= 'Z')
            return quint32(qtKey - 'A' + 'a');
        return quint32(qtKey);
    }
    return 0;
}

QList<quint16> X11GlobalHotKeys::lockVariants(quint16 numLockMask)
{
    const quint16 capsLock = XCB_MOD_MASK_LOCK;
    QList<quint16> variants{0, capsLock};
    if (numLockMask)
        variants << numLockMask << quint16(capsLock | numLockMask);
    return variants;
}

quint16 X11GlobalHotKeys::chordMask(const HotKeyModifiers& modifiers) const
{
    quint16 mask = 0;
    if (modifiers.control)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers.shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers.alt)
        mask |= m_altMask;
    if (modifiers.super)
        mask |= m_superMask;
    return mask;
}

QList<quint8> X11GlobalHotKeys::keycodesOf(quint32 keysym) const
{
    QList<quint8> keycodes;
    if (xcb_keycode_t* codes = m_symbols ? xcb_key_symbols_get_keycode(m_symbols, keysym) : nullptr) {
        for (xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code) {
            if (!keycodes.contains(*code))
                keycodes << *code;
        }
        free(codes);
    }
    return keycodes;
}

bool X11GlobalHotKeys::chordsFollowMapping(quint16 numLockMask) const
{
    if (numLockMask != m_numLockMask)
        return false;
    return std::all_of(m_grabs.cbegin(), m_grabs.cend(), [this](const Grab& grab) {
        return grab.modifiers == chordMask(grab.requested) && grab.keycodes == keycodesOf(grab.keysym);
    });
}

bool X11GlobalHotKeys::installHandler(QString* error)
{
    if (m_connection && xcb_connection_has_error(m_connection)) {
        log().error(QStringLiteral("The X connection is broken"));
        disconnectFromDisplay();
        emit connectionLost();
    }
    if (!m_connection) {
        if (error)
            *error = QStringLiteral("no X display");
        return false;
    }
    return true;
}

bool X11GlobalHotKeys::registerHotKey(int qtKey, HotKeyModifiers modifiers, quint32 id, QString* error)
{
    auto fail = [this, error](const QString& why) {
        if (error)
            *error = why;
        m_registrationRefused = true;
        return false;
    };
    if (!m_connection)
        return fail(QStringLiteral("no X display"));
    const quint32 keysym = keysymForQtKey(qtKey);
    if (!keysym)
        return fail(QStringLiteral("no X key symbol"));
    if ((modifiers.alt && !m_altMask) || (modifiers.super && !m_superMask))
        return fail(QStringLiteral("the keyboard has no Alt or Super modifier"));
    const quint16 mask = chordMask(modifiers);
    const Grab grab{id, keycodesOf(keysym), mask, m_holdingIDs.contains(id), keysym, modifiers};
    if (grab.keycodes.isEmpty())
        return fail(QStringLiteral("no key of this keyboard makes it"));

    for (const Grab& held : std::as_const(m_grabs)) {
        if (held.modifiers != mask)
            continue;
        for (quint8 code : grab.keycodes) {
            if (held.keycodes.contains(code))
                return fail(QStringLiteral("already registered"));
        }
    }

    // Every variant is sent first, then each reply checked: one round trip for the lot.
    QList<xcb_void_cookie_t> cookies;
    for (quint8 code : std::as_const(grab.keycodes)) {
        for (quint16 variant : lockVariants(m_numLockMask))
            cookies << xcb_grab_key_checked(m_connection, 1, m_root, quint16(mask | variant), code,
                                            XCB_GRAB_MODE_ASYNC,
                                            grab.holdsKeyboard ? XCB_GRAB_MODE_SYNC : XCB_GRAB_MODE_ASYNC);
    }
    int refusedCode = 0;
    for (const xcb_void_cookie_t& cookie : std::as_const(cookies)) {
        if (xcb_generic_error_t* failure = xcb_request_check(m_connection, cookie)) {
            if (!refusedCode)
                refusedCode = failure->error_code;
            free(failure);
        }
    }
    if (xcb_connection_has_error(m_connection))
        return fail(QStringLiteral("the X connection is broken"));
    if (refusedCode) {
        // Release whatever part of the chord was had: the row is failed as a whole.
        ungrab(grab, m_numLockMask);
        m_x->x().flush();
        return fail(refusedCode == badAccess ? QStringLiteral("BadAccess: another client holds the chord")
                                             : QStringLiteral("X error %1").arg(refusedCode));
    }
    m_grabs << grab;
    {
        std::lock_guard lock(m_holdMutex);
        m_lockedGrabs << grab;
    }
    return true;
}

void X11GlobalHotKeys::ungrab(const Grab& grab, quint16 numLockMask)
{
    for (quint8 code : grab.keycodes) {
        for (quint16 variant : lockVariants(numLockMask))
            xcb_ungrab_key(m_connection, code, m_root, quint16(grab.modifiers | variant));
    }
}

void X11GlobalHotKeys::unregisterAll()
{
    m_registrationRefused = false;
    if (m_connection) {
        for (const Grab& grab : std::as_const(m_grabs))
            ungrab(grab, m_numLockMask);
        m_x->x().flush();
    }
    // Held keys stay known: a chord still held through a re-registration keeps its active grab,
    // and its repeats must not count as new presses. A hold on, it stays until released.
    m_grabs.clear();
    std::lock_guard lock(m_holdMutex);
    m_lockedGrabs.clear();
}

void X11GlobalHotKeys::setHoldsKeyboard(quint32 id, bool holds)
{
    if (holds)
        m_holdingIDs.insert(id);
    else
        m_holdingIDs.remove(id);
}

bool X11GlobalHotKeys::isHoldingKeys() const
{
    std::lock_guard lock(m_holdMutex);
    return m_holding;
}

bool X11GlobalHotKeys::isChord(quint8 keycode, quint16 state, bool holding) const
{
    const quint16 chord = quint16(state & modifierBits & ~(XCB_MOD_MASK_LOCK | m_numLockMask));
    for (const Grab& grab : m_lockedGrabs) {
        if (grab.keycodes.contains(keycode) && grab.modifiers == chord && (grab.holdsKeyboard || !holding))
            return true;
    }
    return false;
}

bool X11GlobalHotKeys::keepOrForward(quint8 type, const void* data)
{
    // A release has the layout of a press.
    const auto* key = static_cast<const xcb_key_press_event_t*>(data);
    const KeptKey kept{type == XCB_KEY_PRESS, key->detail, key->state, key->time};
    std::lock_guard lock(m_holdMutex);
    if (m_passing)
        m_lastKeyAt = std::chrono::steady_clock::now();
    if (!m_holding && !m_passing && m_forwardWindow) {
        // Sent before the server saw the ungrab: still under the hold.
        if (qint32(static_cast<const xcb_generic_event_t*>(data)->full_sequence - m_forwardBefore) >= 0)
            m_forwardWindow = 0;
    }
    if (!m_holding && !m_passing && !m_forwardWindow) {
        if (!kept.press || !isChord(kept.keycode, kept.state, true))
            return false;
        // The press goes to the GUI thread before the two round trips below, so what it starts
        // (a quick add reading the selection) does not wait for them. The hold is taken under the
        // lock this thread keeps until the hold is on: a release asked for meanwhile waits for it.
        postPress(*key);
        // The chord froze the keyboard: hold all of it, then let it run again. Keys typed behind
        // the chord come here from now on. The grab is taken on the window that has the focus, so
        // its toolkit hears of no focus change (a grab elsewhere would tell it the focus left for
        // as long as the hold lasts, and a window that thinks it lost the focus drops keys).
        xcb_window_t grabWindow = m_root;
        if (xcb_get_input_focus_reply_t* focus =
                xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)) {
            if (focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT)
                grabWindow = focus->focus;
            free(focus);
        }
        for (;;) {
            xcb_grab_keyboard_reply_t* grab = xcb_grab_keyboard_reply(
                m_connection,
                xcb_grab_keyboard(m_connection, 0, grabWindow, key->time, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                nullptr);
            const bool held = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
            free(grab);
            if (held || grabWindow == m_root)
                break;
            grabWindow = m_root;
        }
        xcb_allow_events(m_connection, XCB_ALLOW_ASYNC_KEYBOARD, key->time);
        xcb_flush(m_connection);
        m_holding = true;
        m_holdChordKey = kept.keycode;
        m_kept.clear();
        m_keptDown.clear();
        log().debug(QStringLiteral("Holding the keyboard after chord key %1").arg(kept.keycode));
        QMetaObject::invokeMethod(
            this, [this] { m_holdLimit.start(); }, Qt::QueuedConnection);
        // The press was handed on above.
        return true;
    }
    // A chord pressed meanwhile is a chord, not a key to keep (the passive grabs are idle while
    // the keyboard is held): it goes on to be matched.
    if (kept.press && isChord(kept.keycode, kept.state, false)) {
        m_holdChordKey = kept.keycode;
        return false;
    }
    // The chord's own key (its repeats and release) and releases of keys pressed before the hold
    // (the chord's modifiers) belong to nobody.
    if (kept.keycode == m_holdChordKey) {
        if (!kept.press)
            m_holdChordKey = 0;
        return true;
    }
    if (kept.press)
        m_keptDown.insert(kept.keycode);
    else if (!m_keptDown.remove(kept.keycode))
        return true;
    if (m_holding) {
        m_kept << kept;
    } else {
        sendKey(m_passing ? m_passWindow : m_forwardWindow, kept);
        xcb_flush(m_connection);
    }
    return true;
}

void X11GlobalHotKeys::sendKey(quint32 window, const KeptKey& key) const
{
    xcb_key_press_event_t event{};
    event.response_type = key.press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    event.detail = key.keycode;
    event.time = key.time;
    event.root = m_root;
    event.event = window;
    event.child = XCB_NONE;
    event.state = key.state;
    event.same_screen = 1;
    // No event mask: the event goes to the client that made the window.
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
}

void X11GlobalHotKeys::releaseHeldKeys(quint64 window)
{
    if (!m_connection || !isHoldingKeys())
        return;
    quint32 target = quint32(window);
    if (!target) {
        // Asked before taking the lock: the reader thread reads the answer.
        if (xcb_get_input_focus_reply_t* focus =
                xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)) {
            // None and PointerRoot name no window to give the keys to.
            if (focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT)
                target = focus->focus;
            free(focus);
        }
    }
    releaseHeldKeysTo(target);
}

void X11GlobalHotKeys::releaseHeldKeysTo(quint32 window)
{
    std::lock_guard lock(m_holdMutex);
    if (!m_holding)
        return;
    log().debug(QStringLiteral("Releasing the keyboard: %1 keys to window 0x%2").arg(m_kept.size()).arg(window, 0, 16));
    m_holding = false;
    m_holdLimit.stop();
    if (window) {
        for (const KeptKey& key : std::as_const(m_kept))
            sendKey(window, key);
        m_kept.clear();
        // The grab stays while keys keep coming (endPassingIfQuiet).
        m_passing = true;
        m_passWindow = window;
        m_passStartedAt = m_lastKeyAt = std::chrono::steady_clock::now();
        xcb_flush(m_connection);
        m_passQuiet.start();
        return;
    }
    if (!m_kept.isEmpty())
        log().warning(QStringLiteral("No window has the keyboard focus; %1 keys typed after a chord are dropped").arg(m_kept.size()));
    m_kept.clear();
    const xcb_void_cookie_t ungrab = xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
    m_forwardWindow = 0;
    m_forwardBefore = ungrab.sequence;
    xcb_flush(m_connection);
}

void X11GlobalHotKeys::endPassingIfQuiet(bool now)
{
    using namespace std::chrono_literals;
    std::lock_guard lock(m_holdMutex);
    if (!m_passing || !m_connection) {
        m_passQuiet.stop();
        return;
    }
    const auto at = std::chrono::steady_clock::now();
    const bool quiet = at - m_lastKeyAt >= 120ms && m_keptDown.isEmpty();
    if (!now && !quiet && at - m_passStartedAt < 2s)
        return;
    m_passQuiet.stop();
    m_passing = false;
    const xcb_void_cookie_t ungrab = xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
    m_forwardWindow = m_passWindow;
    m_forwardBefore = ungrab.sequence;
    xcb_flush(m_connection);
}

int X11GlobalHotKeys::grabCount() const
{
    return int(m_grabs.size());
}

bool X11GlobalHotKeys::handleEvent(const void* data)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(data);
    if (!event) {
        QMetaObject::invokeMethod(this, &X11GlobalHotKeys::noteConnectionLost, Qt::QueuedConnection);
        return false;
    }
    const quint8 type = event->response_type & 0x7f;
    // Keys typed while a chord holds the keyboard are kept for whoever releases them. A release
    // still tells the chord matching that the key is up, kept or not: the chord's own key is let
    // go during its hold, and a press matched later must not read as that chord still held down.
    const bool kept = (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) && keepOrForward(type, event);
    if (type == XCB_KEY_RELEASE) {
        const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(event);
        const quint8 keycode = release->detail;
        const quint32 time = release->time;
        QMetaObject::invokeMethod(
            this, [this, keycode, time] { handleKeyRelease(keycode, time); }, Qt::QueuedConnection);
        return true;
    }
    if (kept)
        return true;
    if (type == XCB_KEY_PRESS) {
        postPress(*reinterpret_cast<const xcb_key_press_event_t*>(event));
        return true;
    }
    const bool mappingChanged =
        (type == XCB_MAPPING_NOTIFY && reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER)
        || (m_xkbEventBase && type == m_xkbEventBase);
    if (mappingChanged)
        QMetaObject::invokeMethod(this, &X11GlobalHotKeys::noteMappingChanged, Qt::QueuedConnection);
    return mappingChanged;
}

void X11GlobalHotKeys::postPress(const xcb_key_press_event_t& press)
{
    const quint8 keycode = press.detail;
    const quint16 state = press.state;
    const quint32 time = press.time;
    QMetaObject::invokeMethod(
        this, [this, keycode, state, time] { handleKeyPress(keycode, state, time); }, Qt::QueuedConnection);
}

void X11GlobalHotKeys::noteConnectionLost()
{
    if (!m_connection)
        return;
    log().error(QStringLiteral("Lost the X connection; global shortcuts are off"));
    disconnectFromDisplay();
    emit connectionLost();
}

void X11GlobalHotKeys::handleKeyRelease(quint8 keycode, quint32 time)
{
    m_held.remove(keycode);
    m_lastRelease.insert(keycode, time);
}

void X11GlobalHotKeys::handleKeyPress(quint8 keycode, quint16 state, quint32 time)
{
    // A repeat of a held chord: with detectable auto-repeat a press without a release, without it
    // a release and a press at the same time.
    if (const auto held = m_held.find(keycode); held != m_held.end()) {
        const quint32 since = time - held.value();
        held.value() = time;
        if (since < heldKeyTimeoutMs)
            return;
    }
    if (!m_detectableAutoRepeat && m_lastRelease.value(keycode, 0) == time && time != 0)
        return;
    const quint16 chord = quint16(state & modifierBits & ~(XCB_MOD_MASK_LOCK | m_numLockMask));
    for (const Grab& grab : std::as_const(m_grabs)) {
        if (grab.modifiers == chord && grab.keycodes.contains(keycode)) {
            m_held.insert(keycode, time);
            // The island's activation that follows carries this press's time.
            if (QX11Info::isPlatformX11()) {
                QX11Info::setAppTime(time);
                QX11Info::setAppUserTime(time);
            }
            emit pressed(grab.id);
            return;
        }
    }
    // The chord that started a hold is no chord any more (the keyboard mapping changed in
    // between): nobody will take the keys, so they go back at once.
    if (isHoldingKeys()) {
        log().info(QStringLiteral("A held chord matched no shortcut; the keys typed after it go to the focused window"));
        releaseHeldKeys(0);
    }
}

void X11GlobalHotKeys::noteMappingChanged()
{
    if (!m_connection)
        return;
    const quint16 grabbedNumLock = m_numLockMask;
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_connection);
    readModifierMapping();
    // The desktop reports a new mapping whenever a key is typed on another keyboard than the last
    // one (a second keyboard, a synthetic one), often in the middle of a chord. When every chord
    // is still on the same keys and bits, the grabs stay: dropping them for a moment would let
    // that very chord through to the focused window, its letter typed there.
    // A chord that could not be had is asked for again on any notice: the new mapping may have
    // its key.
    if (!m_registrationRefused && chordsFollowMapping(grabbedNumLock))
        return;
    // The grabs name keycodes and lock bits of the old mapping: they go, and the owner registers
    // again from the new one.
    for (const Grab& grab : std::as_const(m_grabs))
        ungrab(grab, grabbedNumLock);
    m_grabs.clear();
    {
        std::lock_guard lock(m_holdMutex);
        m_lockedGrabs.clear();
    }
    // A burst of changes (a layout switched in a loop) is reported once per event-loop turn.
    if (m_mappingChangePending)
        return;
    m_mappingChangePending = true;
    QTimer::singleShot(0, this, [this] {
        m_mappingChangePending = false;
        emit keyboardMappingChanged();
    });
}
