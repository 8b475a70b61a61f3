/*
 * Reports clicks anywhere on the desktop together with the pointer's position. start connects on
 * first use and selects raw button presses; handleEvent, on the connection's reader thread,
 * filters them, asks the server for the pointer and queues deliver, which converts the point and
 * emits it on this object's thread. The running flag and the generation number are atomics shared
 * by both threads, and they decide whether a queued press is still wanted. After a lost connection
 * the source lets go of it, so a later start can connect again.
 */
#include "X11MouseDownSource.h"

#include "X11EventConnection.h"
#include "X11PointerSource.h"
#include "platform/ScreenCoordinates.h"
#include "utilities/Logger.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace {
const Logger& logger()
{
    // The logger is built on first use, and C++ initialises a function-local static once even when
    // several threads arrive together.
    static const Logger logger("X11MouseDownSource");
    return logger;
}
} // namespace

X11MouseDownSource::X11MouseDownSource(QByteArray displayName, QObject* parent)
    : MouseDownSource(parent)
    , m_displayName(std::move(displayName))
{
}

X11MouseDownSource::~X11MouseDownSource()
{
    stop();
    if (m_subscription)
        m_x->unsubscribe(m_subscription);
}

bool X11MouseDownSource::isClickButton(quint32 button)
{
    return button == 1 || button == 2 || button == 3 || button == 8 || button == 9;
}

bool X11MouseDownSource::connectToDisplay()
{
    // A non-zero subscription means m_x is set. If that connection has failed, start is refused
    // until noteConnectionLost has run and cleared both; the call after that connects anew.
    if (m_subscription)
        return !m_x->hasError();
    m_x = X11EventConnection::forDisplay(m_displayName);
    // 2.1 is the version from which raw events are delivered regardless of grabs.
    if (!m_x || !m_x->hasXInput21()) {
        // Dropping the pointer keeps the pair in step: no subscription, no connection held. The
        // next start tries from the beginning.
        m_x.reset();
        return false;
    }
    m_xinputOpcode = m_x->xinputOpcode();
    m_subscription = m_x->subscribe([this](const void* event) {
        return handleEvent(event) ? X11EventConnection::Pace::Prompt : X11EventConnection::Pace::Relaxed;
    });
    return true;
}

bool X11MouseDownSource::selectRawPresses(bool enabled)
{
    if (!m_subscription)
        return false;
    if (const int error = m_x->selectRootXInputEvents(m_subscription, enabled ? XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS : 0)) {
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
        // Logged once in the object's life, so repeated attempts to start do not fill the log.
        if (!m_unavailableLogged) {
            m_unavailableLogged = true;
            logger().warning(QStringLiteral(
                "Clicks outside the island cannot be seen (no X display with XInput 2.1); it closes on window switches only"));
        }
        return false;
    }
    // The generation is raised before the running flag, so a press the reader accepts after this
    // start already carries the new number.
    ++m_generation;
    m_running = true;
    return true;
}

void X11MouseDownSource::stop()
{
    if (!m_running)
        return;
    m_running = false;
    // Presses already read belong to the time before the stop: they are dropped on delivery.
    ++m_generation;
    // The result is not needed: with the flag down the reader ignores further presses even if the
    // server keeps sending them.
    selectRawPresses(false);
}

bool X11MouseDownSource::handleEvent(const void* data)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(data);
    if (!event) {
        QMetaObject::invokeMethod(
            this, [this] { noteConnectionLost(); }, Qt::QueuedConnection);
        return false;
    }
    // Raw presses arrive as generic events. The cheap tests come first, so an unwanted event costs
    // no round trip to the server.
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC || !m_running)
        return false;
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (generic->extension != m_xinputOpcode || generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
        return false;
    const auto* press = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
    if (!isClickButton(press->detail))
        return false;
    // Where the pointer is now, asked at once from here: the GUI thread gets the answer with the
    // press and never waits on the server for it.
    const unsigned generation = m_generation;
    // The generation was taken before the round trip, so a stop that happens while the reply is
    // awaited still makes this press stale.
    xcb_connection_t* c = m_x->get();
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, m_x->root()), nullptr);
    // Without a reply there is no position to report, so the press is dropped, yet the reader is
    // still asked to read on promptly.
    if (!reply)
        return true;
    const QPointF native(reply->root_x, reply->root_y);
    free(reply);
    QMetaObject::invokeMethod(
        this, [this, native, generation] { deliver(native, generation); }, Qt::QueuedConnection);
    return true;
}

void X11MouseDownSource::deliver(QPointF native, unsigned generation)
{
    if (!m_running || generation != m_generation)
        return;
    const QPointF logical = X11PointerSource::logicalFromNative(native);
    QScreen* primary = QGuiApplication::primaryScreen();
    // The flip line is derived from the primary screen at delivery time, so a changed screen
    // layout is taken into account. With no screen the line is 0.
    const double line = primary ? ScreenCoordinates::flipLine(primary->geometry()) : 0.0;
    emit mouseDown(ScreenCoordinates::fromQt(logical, line));
}

void X11MouseDownSource::noteConnectionLost()
{
    logger().warning(QStringLiteral("Lost the X connection; clicks outside the island are no longer seen"));
    // Runs on this object's thread, queued by the reader. The subscription is given up before the
    // pointer is released, because unsubscribing needs the connection.
    m_running = false;
    if (m_subscription)
        m_x->unsubscribe(m_subscription);
    m_subscription = 0;
    m_x.reset();
}
