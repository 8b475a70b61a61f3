/*
 * Turns raw key and button events, read on a shared connection's reader thread, into signals
 * emitted on this object's own thread. The constructor subscribes handleEvent, which classifies
 * the keycode, keeps track of held modifiers and queues a deliver call for what the listener
 * needs; deliverKey and deliverButton then emit. start and stop change the event selection on the
 * root window and raise a generation number, and that number travels with the queued calls so that
 * late ones can be recognised.
 */
#include "X11KeyTapSource.h"

#include "X11Connection.h"
#include "X11EventConnection.h"
#include "utilities/Logger.h"

#include <QMetaObject>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

#include <cstdlib>

KALVOR_DECLARE_LOGGER(log, "X11KeyTapSource")

X11KeyTapSource::X11KeyTapSource(QByteArray displayName, QObject* parent)
    : KeyTapSource(parent)
{
    m_x = X11EventConnection::forDisplay(displayName);
    // Returning here leaves the subscription at 0, which makes select refuse, so start reports
    // false.
    if (!m_x || !m_x->hasXInput21())
        return;
    m_xinputOpcode = m_x->xinputOpcode();
    // The key table has to exist before subscribing, because the reader thread may call
    // handleEvent as soon as the subscription is made.
    m_symbols = xcb_key_symbols_alloc(m_x->get());
    m_subscription = m_x->subscribe([this](const void* event) {
        return handleEvent(event) ? X11EventConnection::Pace::Prompt : X11EventConnection::Pace::Relaxed;
    });
}

X11KeyTapSource::~X11KeyTapSource()
{
    // stop goes first because clearing the event mask still needs the subscription. The handler
    // captures this and uses the key table, so the subscription ends before the table is freed.
    stop();
    if (m_subscription)
        m_x->unsubscribe(m_subscription);
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

bool X11KeyTapSource::select(bool enabled)
{
    if (!m_subscription || !m_xinputOpcode || m_x->hasError())
        return false;
    const uint32_t mask =
        enabled ? (XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS)
                : 0;
    if (const int error = m_x->selectRootXInputEvents(m_subscription, mask)) {
        log().warning(QStringLiteral("Selecting raw key events failed (X error %1)").arg(error));
        return false;
    }
    return true;
}

bool X11KeyTapSource::start()
{
    if (m_listening)
        return true;
    if (!select(true))
        return false;
    ++m_generation;
    m_listening = true;
    return true;
}

void X11KeyTapSource::stop()
{
    if (!m_listening)
        return;
    m_listening = false;
    // Events already read belong to the time before the stop: they are dropped on delivery.
    ++m_generation;
    select(false);
}

X11KeyTapSource::KeyClass X11KeyTapSource::classify(quint8 keycode) const
{
    // Column 0 is the key without Shift, so a key gets the same class whatever else is held.
    // Without a table the symbol is 0 and the key counts as Other.
    const xcb_keysym_t sym = m_symbols ? xcb_key_symbols_get_keysym(m_symbols, keycode, 0) : 0;
    // Alt and Super are tested before the general modifier range because they lie inside it:
    // 0xffe9 would otherwise come out as OtherModifier.
    if (sym == 0xffe9 || sym == 0xffea) // Alt_L, Alt_R
        return KeyClass::Alt;
    if (sym == 0xffeb || sym == 0xffec) // Super_L, Super_R
        return KeyClass::Super;
    // Shift, Control, Caps Lock, Meta, Hyper and the third level: what a chord is held with.
    if ((sym >= 0xffe1 && sym <= 0xffee) || sym == 0xfe03 || sym == 0xfe11)
        return KeyClass::OtherModifier;
    return KeyClass::Other;
}

bool X11KeyTapSource::handleEvent(const void* data)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(data);
    if (!event) {
        QMetaObject::invokeMethod(
            this, [this] { noteConnectionLost(); }, Qt::QueuedConnection);
        return false;
    }
    // The top bit marks an event sent by another client with SendEvent; masking it leaves the
    // plain type number.
    const quint8 type = event->response_type & 0x7f;
    const unsigned generation = m_generation;
    // The held keys belong to the reader thread, so stop cannot clear them itself. The changed
    // generation tells the reader to do it before it looks at its next event.
    if (generation != m_seenGeneration) {
        // Listening stopped or started since the last event: what was held then is not known.
        m_seenGeneration = generation;
        m_heldModifiers.clear();
        m_altHeld = false;
    }
    if (type == XCB_GE_GENERIC) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        // Event type numbers have a meaning only within their extension, so the opcode is compared
        // before event_type is read.
        if (generic->extension != m_xinputOpcode || !m_listening)
            return false;
        const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
        const quint32 time = raw->time;
        if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS || generic->event_type == XCB_INPUT_RAW_KEY_RELEASE) {
            const bool down = generic->event_type == XCB_INPUT_RAW_KEY_PRESS;
            const quint8 keycode = quint8(raw->detail);
            const KeyClass keyClass = classify(keycode);
            if (keyClass == KeyClass::Alt)
                m_altHeld = down;
            const bool modifier = keyClass != KeyClass::Other;
            if (modifier) {
                if (down)
                    m_heldModifiers.insert(keycode);
                else
                    m_heldModifiers.remove(keycode);
            }
            // The other modifiers are reported as Other. Shift pressed alone is therefore not
            // queued, while Shift pressed during Alt is queued as Other; its release is not.
            const Key key = keyClass == KeyClass::Alt ? Key::Alt : keyClass == KeyClass::Super ? Key::Super
                                                                                               : Key::Other;
            if (key != Key::Other || (down && m_altHeld))
                QMetaObject::invokeMethod(
                    this, [this, key, down, time, generation] { deliverKey(key, down, time, generation); }, Qt::QueuedConnection);
            // Plain typing may be read in batches; a modifier (or a key pressed with one) never waits.
            return modifier || !m_heldModifiers.isEmpty();
        }
        if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS && m_altHeld) {
            QMetaObject::invokeMethod(
                this, [this, time, generation] { deliverButton(time, generation); }, Qt::QueuedConnection);
            return true;
        }
    } else if (type == XCB_MAPPING_NOTIFY) {
        // This runs while not listening too, so the first key after a later start is classified by
        // the current layout.
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
        m_symbols = xcb_key_symbols_alloc(m_x->get());
    }
    return false;
}

void X11KeyTapSource::deliverKey(Key key, bool down, quint32 time, unsigned generation)
{
    // Checked again on delivery: a key queued under generation 1 arrives after a stop and a start
    // as 1 against 3 and is dropped, although listening is on again.
    if (m_listening && generation == m_generation)
        emit keyChanged(key, down, time);
}

void X11KeyTapSource::deliverButton(quint32 time, unsigned generation)
{
    if (m_listening && generation == m_generation)
        emit buttonPressed(time);
}

void X11KeyTapSource::noteConnectionLost()
{
    log().error(QStringLiteral("Lost the X connection; Alt taps are no longer heard"));
    m_listening = false;
    // The opcode is set in the constructor alone, so from here on select refuses, start fails and
    // hasRawEvents is false for the rest of this object's life.
    m_xinputOpcode = 0;
}
