#include "X11KeyTapSource.h"

#include "X11Connection.h"
#include "utilities/Logger.h"

#include <QSocketNotifier>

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
    m_symbols = xcb_key_symbols_alloc(m_connection);
}

X11KeyTapSource::~X11KeyTapSource()
{
    stop();
    delete m_notifier;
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
    if (!m_notifier) {
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &X11KeyTapSource::drainEvents);
    }
    m_notifier->setEnabled(true);
    m_listening = true;
    return true;
}

void X11KeyTapSource::stop()
{
    if (!m_listening)
        return;
    select(false);
    m_listening = false;
    if (m_notifier)
        m_notifier->setEnabled(false);
    // Events already queued are dropped.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_connection))
        free(event);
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

void X11KeyTapSource::drainEvents()
{
    if (!m_connection)
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_GE_GENERIC) {
            auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            if (generic->extension == m_xinputOpcode && m_listening) {
                auto* raw = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event);
                if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS || generic->event_type == XCB_INPUT_RAW_KEY_RELEASE)
                    emit keyChanged(keyFor(quint8(raw->detail)), generic->event_type == XCB_INPUT_RAW_KEY_PRESS, raw->time);
                else if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS)
                    emit buttonPressed(raw->time);
            }
        } else if (type == XCB_MAPPING_NOTIFY) {
            if (m_symbols)
                xcb_key_symbols_free(m_symbols);
            m_symbols = xcb_key_symbols_alloc(m_connection);
        }
        free(event);
    }
    if (xcb_connection_has_error(m_connection)) {
        log().error(QStringLiteral("Lost the X connection; Alt taps are no longer heard"));
        m_listening = false;
        if (m_notifier)
            m_notifier->setEnabled(false);
        m_xinputOpcode = 0;
    }
}
