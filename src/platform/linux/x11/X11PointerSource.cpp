/*
 * Answers where the pointer is by asking the X server on demand, and announces motion by listening
 * for raw events on a shared connection. Position requests are made and awaited on the calling
 * thread, while events arrive on the connection's reader thread and are posted to the object's own
 * thread. Two atomic flags link the threads: one says whether motion is wanted, the other whether
 * a report is already queued. Losing the connection resets the object to its unconnected state, in
 * which no position is given and motion reports cannot be enabled.
 */
#include "X11PointerSource.h"

#include "X11EventConnection.h"
#include "platform/ScreenCoordinates.h"
#include "utilities/Logger.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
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
    m_x = X11EventConnection::forDisplay(displayName);
    if (!m_x) {
        logger().warning(QStringLiteral("Cannot connect to the X display; the pointer position is unknown"));
        return;
    }
    // XInput 2.0 is enough for raw motion; without it, sampling alone finds the pointer.
    m_xinputOpcode = m_x->xinputOpcode();
    // Opcode 0 doubles as "no XInput 2": selectRawMotion() then refuses, but the subscription
    // below is still made, so a lost connection is noticed either way.
    if (!m_xinputOpcode)
        logger().info(QStringLiteral("XInput 2 is not available; pointer motion is found by sampling only"));
    m_subscription = m_x->subscribe([this](const void* event) {
        return handleEvent(event) ? X11EventConnection::Pace::Prompt : X11EventConnection::Pace::Relaxed;
    });
}

void X11PointerSource::disconnectFromDisplay()
{
    // A nonzero subscription implies that m_x is set, so this also covers a display that was never
    // reached and a second call. It must end before m_x is released, since the callback captures
    // this object.
    if (m_subscription)
        m_x->unsubscribe(m_subscription);
    m_subscription = 0;
    m_x.reset();
    m_xinputOpcode = 0;
    m_reporting = false;
}

bool X11PointerSource::selectRawMotion(bool enabled)
{
    if (!m_subscription || !m_xinputOpcode)
        return false;
    // The result is an X error code, 0 meaning success. An empty mask withdraws the selection.
    if (const int error = m_x->selectRootXInputEvents(m_subscription, enabled ? XCB_INPUT_XI_EVENT_MASK_RAW_MOTION : 0)) {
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
        // Motion already read is dropped on delivery.
        m_reporting = false;
        selectRawMotion(false);
        return false;
    }
    // The flag follows the server's answer, so a refused selection leaves it false and a later
    // call tries again.
    m_reporting = selectRawMotion(true);
    return m_reporting;
}

bool X11PointerSource::handleEvent(const void* data)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(data);
    // A null event means the connection is gone. The teardown is queued because currentState()
    // uses m_x on the object's thread, and resetting it here could pull it away in the middle of a
    // request.
    if (!event) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                logger().warning(QStringLiteral("Lost the X connection; the pointer position is unknown"));
                disconnectFromDisplay();
            },
            Qt::QueuedConnection);
        return false;
    }
    // The top bit only marks events sent by another client, so it is masked off: 0xa3 and 0x23
    // both count as type 35, the generic event.
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC || !m_reporting)
        return false;
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    // Generic event numbers are unique only within one extension, so the opcode has to match as
    // well.
    if (generic->extension != m_xinputOpcode || generic->event_type != XCB_INPUT_RAW_MOTION)
        return false;
    // exchange() returns the old value, so of a hundred motions read before delivery only the
    // first posts a call.
    if (!m_motionPending.exchange(true))
        QMetaObject::invokeMethod(this, &X11PointerSource::deliverMotion, Qt::QueuedConnection);
    return true;
}

void X11PointerSource::deliverMotion()
{
    // Cleared before the signal, so motion that arrives while receivers run queues a new report
    // instead of being lost.
    m_motionPending = false;
    if (m_reporting)
        emit moved();
}

QPointF X11PointerSource::logicalFromNative(QPointF native)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect nativeGeometry = screen->handle() ? screen->handle()->geometry() : screen->geometry();
        if (!nativeGeometry.contains(native.toPoint()))
            continue;
        // The offset inside the screen is scaled, not the screen's origin. With native and logical
        // origins both at (3840, 0) and a ratio of 2, native (4040, 100) becomes (3840 + 200 / 2,
        // 100 / 2) = (3940, 50).
        const double ratio = screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
        return QPointF(screen->geometry().topLeft()) + (native - QPointF(nativeGeometry.topLeft())) / ratio;
    }
    // A point on no screen is scaled as a whole by the primary screen's ratio, or left unchanged
    // without one.
    QScreen* primary = QGuiApplication::primaryScreen();
    const double ratio = primary && primary->devicePixelRatio() > 0 ? primary->devicePixelRatio() : 1.0;
    return native / ratio;
}

std::optional<PointerState> X11PointerSource::currentState()
{
    if (!m_x)
        return std::nullopt;
    xcb_connection_t* c = m_x->get();
    // Blocks for one round trip to the server.
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, m_x->root()), nullptr);
    if (!reply)
        return std::nullopt; // a broken connection is reported by the reader
    const QPointF logical = logicalFromNative(QPointF(reply->root_x, reply->root_y));
    const bool primaryPressed = (reply->mask & XCB_BUTTON_MASK_1) != 0;
    free(reply);

    QScreen* primary = QGuiApplication::primaryScreen();
    const double line = primary ? ScreenCoordinates::flipLine(primary->geometry()) : 0.0;
    return PointerState{ScreenCoordinates::fromQt(logical, line), primaryPressed};
}
