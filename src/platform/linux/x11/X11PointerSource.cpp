#include "X11PointerSource.h"

#include "X11Connection.h"
#include "platform/ScreenCoordinates.h"
#include "utilities/Logger.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <qpa/qplatformscreen.h>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace {
const Logger& logger()
{
    static const Logger logger("X11PointerSource");
    return logger;
}
} // namespace

X11PointerSource::X11PointerSource(QByteArray displayName, QObject* parent)
    : PointerSource(parent)
{
    connectToDisplay(displayName);
}

X11PointerSource::~X11PointerSource()
{
    disconnectFromDisplay();
}

void X11PointerSource::connectToDisplay(const QByteArray& displayName)
{
    m_x = X11Connection::open(displayName);
    if (!m_x) {
        logger().warning(QStringLiteral("Cannot connect to the X display; the pointer position is unknown"));
        return;
    }
    m_connection = m_x->get();
    m_root = m_x->root();

    // XInput 2.0 is enough for raw motion; without it, sampling alone finds the pointer.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (extension && extension->present) {
        auto cookie = xcb_input_xi_query_version(m_connection, 2, 0);
        xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(m_connection, cookie, nullptr);
        if (version && version->major_version >= 2)
            m_xinputOpcode = extension->major_opcode;
        free(version);
    }
    if (!m_xinputOpcode)
        logger().info(QStringLiteral("XInput 2 is not available; pointer motion is found by sampling only"));

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { drainEvents(true); });
}

void X11PointerSource::disconnectFromDisplay()
{
    delete m_notifier;
    m_notifier = nullptr;
    m_x.reset();
    m_connection = nullptr;
    m_xinputOpcode = 0;
    m_reporting = false;
}

bool X11PointerSource::selectRawMotion(bool enabled)
{
    if (!m_connection || !m_xinputOpcode)
        return false;
    if (const int error = m_x->selectRootXInputEvents(enabled ? XCB_INPUT_XI_EVENT_MASK_RAW_MOTION : 0)) {
        logger().warning(QStringLiteral("Selecting raw pointer motion failed (X error %1)").arg(error));
        return false;
    }
    return true;
}

bool X11PointerSource::setMotionReportsEnabled(bool enabled)
{
    if (enabled == m_reporting)
        return m_reporting;
    if (!enabled) {
        selectRawMotion(false);
        m_reporting = false;
        drainEvents(false); // drop motion already queued
        return false;
    }
    m_reporting = selectRawMotion(true);
    return m_reporting;
}

void X11PointerSource::drainEvents(bool readSocket)
{
    if (!m_connection)
        return;
    bool moved = false;
    for (;;) {
        xcb_generic_event_t* event =
            readSocket ? xcb_poll_for_event(m_connection) : xcb_poll_for_queued_event(m_connection);
        if (!event)
            break;
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            if (generic->extension == m_xinputOpcode && generic->event_type == XCB_INPUT_RAW_MOTION)
                moved = true;
        }
        free(event);
    }
    if (xcb_connection_has_error(m_connection)) {
        logger().warning(QStringLiteral("Lost the X connection; the pointer position is unknown"));
        disconnectFromDisplay();
        return;
    }
    if (moved && m_reporting)
        emit this->moved();
}

QPointF X11PointerSource::logicalFromNative(QPointF native)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect nativeGeometry = screen->handle() ? screen->handle()->geometry() : screen->geometry();
        if (!nativeGeometry.contains(native.toPoint()))
            continue;
        const double ratio = screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
        return QPointF(screen->geometry().topLeft()) + (native - QPointF(nativeGeometry.topLeft())) / ratio;
    }
    QScreen* primary = QGuiApplication::primaryScreen();
    const double ratio = primary && primary->devicePixelRatio() > 0 ? primary->devicePixelRatio() : 1.0;
    return native / ratio;
}

std::optional<PointerState> X11PointerSource::currentState()
{
    if (!m_connection)
        return std::nullopt;
    auto cookie = xcb_query_pointer(m_connection, m_root);
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(m_connection, cookie, nullptr);
    if (!reply) {
        if (xcb_connection_has_error(m_connection)) {
            logger().warning(QStringLiteral("Lost the X connection; the pointer position is unknown"));
            disconnectFromDisplay();
        }
        return std::nullopt;
    }
    const QPointF logical = logicalFromNative(QPointF(reply->root_x, reply->root_y));
    const bool primaryPressed = (reply->mask & XCB_BUTTON_MASK_1) != 0;
    free(reply);
    // Reading the reply may have queued motion events that the socket notifier will not see.
    drainEvents(false);

    QScreen* primary = QGuiApplication::primaryScreen();
    const double line = primary ? ScreenCoordinates::flipLine(primary->geometry()) : 0.0;
    return PointerState{ScreenCoordinates::fromQt(logical, line), primaryPressed};
}
