#include "X11KeyTapSource.h"

#include "X11Connection.h"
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
    m_x = X11Connection::open(displayName);
    if (!m_x)
        return;
    m_connection = m_x->get();
    m_root = m_x->root();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (extension && extension->present) {
        auto* version = xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 1), nullptr);
        if (version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1)))
            m_xinputOpcode = extension->major_opcode;
        free(version);
    }
    if (!m_xinputOpcode)
        return;
    m_symbols = xcb_key_symbols_alloc(m_connection);
    m_wakeWindow = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, 0, m_wakeWindow, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    m_x->flush();
    m_reader = std::thread([this] { readEvents(); });
}

X11KeyTapSource::~X11KeyTapSource()
{
    stop();
    if (m_reader.joinable()) {
        m_quit = true;
        // Wake the reader: an event to our own window reaches only this connection.
        xcb_client_message_event_t wake{};
        wake.response_type = XCB_CLIENT_MESSAGE;
        wake.format = 32;
        wake.window = m_wakeWindow;
        wake.type = XCB_ATOM_NONE;
        xcb_send_event(m_connection, 0, m_wakeWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&wake));
        m_x->flush();
        m_reader.join();
    }
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

bool X11KeyTapSource::select(bool enabled)
{
    if (!m_connection || !m_xinputOpcode || xcb_connection_has_error(m_connection))
        return false;
    if (const int error = m_x->selectRootXInputEvents(enabled ? (XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE
                                                                 | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS)
                                                              : 0)) {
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

KeyTapSource::Key X11KeyTapSource::keyFor(quint8 keycode) const
{
    const xcb_keysym_t sym = m_symbols ? xcb_key_symbols_get_keysym(m_symbols, keycode, 0) : 0;
    if (sym == 0xffe9 || sym == 0xffea) // Alt_L, Alt_R
        return Key::Alt;
    if (sym == 0xffeb || sym == 0xffec) // Super_L, Super_R
        return Key::Super;
    return Key::Other;
}

void X11KeyTapSource::readEvents()
{
    while (!m_quit) {
        xcb_generic_event_t* event = xcb_wait_for_event(m_connection);
        // Everything that has arrived is read in one go.
        while (event) {
            handleEvent(event);
            free(event);
            event = xcb_poll_for_event(m_connection);
        }
        if (xcb_connection_has_error(m_connection)) {
            if (!m_quit)
                QMetaObject::invokeMethod(
                    this, [this] { noteConnectionLost(); }, Qt::QueuedConnection);
            return;
        }
        // While Alt is up nothing is timed here (the layer reads the events' own times): fast
        // typing elsewhere is read in batches, a few wake-ups per frame instead of two per key.
        if (!m_altHeld && !m_quit)
            std::this_thread::sleep_for(batchPause);
    }
}

void X11KeyTapSource::handleEvent(const void* data)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(data);
    const quint8 type = event->response_type & 0x7f;
    const unsigned generation = m_generation;
    if (type == XCB_GE_GENERIC) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
        const quint32 time = raw->time;
        if (generic->extension != m_xinputOpcode || !m_listening)
            return;
        if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS || generic->event_type == XCB_INPUT_RAW_KEY_RELEASE) {
            const bool down = generic->event_type == XCB_INPUT_RAW_KEY_PRESS;
            const Key key = keyFor(quint8(raw->detail));
            if (key == Key::Alt)
                m_altHeld = down;
            if (key != Key::Other || (down && m_altHeld))
                QMetaObject::invokeMethod(
                    this, [this, key, down, time, generation] { deliverKey(key, down, time, generation); },
                    Qt::QueuedConnection);
        } else if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS && m_altHeld) {
            QMetaObject::invokeMethod(
                this, [this, time, generation] { deliverButton(time, generation); }, Qt::QueuedConnection);
        }
    } else if (type == XCB_MAPPING_NOTIFY) {
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
        m_symbols = xcb_key_symbols_alloc(m_connection);
    }
}

void X11KeyTapSource::deliverKey(Key key, bool down, quint32 time, unsigned generation)
{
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
    m_xinputOpcode = 0;
}
