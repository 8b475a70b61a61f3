#include "X11MouseDownSource.h"

#include "X11Connection.h"
#include "platform/PointerSource.h"
#include "utilities/Logger.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace {
const Logger& logger()
{
    static const Logger logger("X11MouseDownSource");
    return logger;
}
} // namespace

X11MouseDownSource::X11MouseDownSource(PointerSource& pointer, QByteArray displayName, QObject* parent)
    : MouseDownSource(parent)
    , m_pointer(pointer)
    , m_displayName(std::move(displayName))
{
}

X11MouseDownSource::~X11MouseDownSource()
{
    stop();
    disconnectFromDisplay();
}

bool X11MouseDownSource::isClickButton(quint32 button)
{
    return button == 1 || button == 2 || button == 3 || button == 8 || button == 9;
}

bool X11MouseDownSource::connectToDisplay()
{
    if (m_connection)
        return true;
    m_x = X11Connection::open(m_displayName);
    if (!m_x)
        return false;
    m_connection = m_x->get();
    m_root = m_x->root();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (extension && extension->present) {
        // 2.1 is the version from which raw events are delivered regardless of grabs.
        auto cookie = xcb_input_xi_query_version(m_connection, 2, 2);
        xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(m_connection, cookie, nullptr);
        if (version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1)))
            m_xinputOpcode = extension->major_opcode;
        free(version);
    }
    if (!m_xinputOpcode) {
        disconnectFromDisplay();
        return false;
    }
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { drainEvents(); });
    return true;
}

void X11MouseDownSource::disconnectFromDisplay()
{
    delete m_notifier;
    m_notifier = nullptr;
    m_x.reset();
    m_connection = nullptr;
    m_xinputOpcode = 0;
    m_running = false;
}

bool X11MouseDownSource::selectRawPresses(bool enabled)
{
    if (!m_connection)
        return false;
    if (const int error = m_x->selectRootXInputEvents(enabled ? XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS : 0)) {
        logger().warning(QStringLiteral("Selecting raw button presses failed (X error %1)").arg(error));
        return false;
    }
    return true;
}

bool X11MouseDownSource::start()
{
    if (m_running)
        return true;
    if (!connectToDisplay() || !selectRawPresses(true)) {
        if (!m_unavailableLogged) {
            m_unavailableLogged = true;
            logger().warning(QStringLiteral(
                "Clicks outside the island cannot be seen (no X display with XInput 2.1); it closes on window switches only"));
        }
        return false;
    }
    m_running = true;
    return true;
}

void X11MouseDownSource::stop()
{
    if (!m_running)
        return;
    selectRawPresses(false);
    m_running = false;
    // Presses already queued belong to the time before the stop.
    if (m_connection) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            free(event);
    }
}

void X11MouseDownSource::drainEvents()
{
    if (!m_connection)
        return;
    int clicks = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            if (generic->extension == m_xinputOpcode && generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                auto* press = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event);
                if (isClickButton(press->detail))
                    ++clicks;
            }
        }
        free(event);
    }
    if (xcb_connection_has_error(m_connection)) {
        logger().warning(QStringLiteral("Lost the X connection; clicks outside the island are no longer seen"));
        disconnectFromDisplay();
        return;
    }
    if (!m_running)
        return;
    // Presses read together arrived within one wake-up; the pointer is where it is now for all of
    // them, so one report each keeps their count without inventing positions.
    for (int i = 0; i < clicks && m_running; ++i) {
        if (const auto state = m_pointer.currentState())
            emit mouseDown(state->location);
    }
}
