#include "QuickPanelWindow.h"

#include "X11Connection.h"
#include "platform/ScreenCoordinates.h"
#include "platform/TextEditingFocus.h"
#include "utilities/Logger.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>
#include <QScreen>
#include <QTransform>
#include <utility>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

// Xlib last: its macros (None, Bool, Status) must not reach the Qt headers above.
#include <X11/Xlib.h>

namespace {
const Logger& logger()
{
    static const Logger logger("QuickPanelWindow");
    return logger;
}

QNativeInterface::QX11Application* x11()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

xcb_connection_t* xcbConnection()
{
    auto* native = x11();
    return native ? native->connection() : nullptr;
}

// The toolkit's own connection, with its atom cache. Only used once the application runs.
X11Connection* toolkitConnection()
{
    static std::unique_ptr<X11Connection> connection = X11Connection::borrowToolkitConnection();
    return connection.get();
}

xcb_atom_t atom(const char* name)
{
    X11Connection* connection = toolkitConnection();
    return connection ? connection->atom(QByteArray(name)) : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootWindow()
{
    X11Connection* connection = toolkitConnection();
    return connection ? connection->root() : 0;
}

std::optional<uint32_t> cardinalProperty(xcb_window_t window, xcb_atom_t property)
{
    X11Connection* connection = toolkitConnection();
    return connection ? connection->cardinal(window, property) : std::nullopt;
}

// Whether the focused window is in the window manager's fullscreen state. Window managers stack a
// focused fullscreen window (a video, a presentation, a browser in fullscreen) above every "keep
// above" window, so an island shown then as a managed window would open, and wait, unseen beneath
// it.
bool activeWindowIsFullscreen()
{
    X11Connection* connection = toolkitConnection();
    if (!connection)
        return false;
    static const xcb_atom_t active = atom("_NET_ACTIVE_WINDOW");
    static const xcb_atom_t state = atom("_NET_WM_STATE");
    static const xcb_atom_t fullscreen = atom("_NET_WM_STATE_FULLSCREEN");
    const std::optional<uint32_t> window = connection->windowProperty(connection->root(), active);
    if (!window || *window == 0 || fullscreen == XCB_ATOM_NONE)
        return false;
    return connection->values32(*window, state, XCB_ATOM_ATOM).contains(fullscreen);
}

// The window manager's "all desktops" value of _NET_WM_DESKTOP.
constexpr uint32_t allDesktops = 0xFFFFFFFF;

// A rectangle hanging from its top edge with rounded bottom corners.
QPainterPath shellPath(const PanelShellShape& shape)
{
    const QRectF r = shape.rect;
    const double radius = std::min({shape.bottomCornerRadius, r.width() / 2, r.height()});
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.right(), r.bottom() - radius);
    path.arcTo(QRectF(r.right() - 2 * radius, r.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    path.lineTo(r.left() + radius, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * radius, 2 * radius, 2 * radius), 270, -90);
    path.closeSubpath();
    return path;
}
} // namespace

// The Qt Quick window itself: reports clicks inside and changes of exposure. (Keys reach the
// island's key chain through an application-wide event filter before any window sees them.)
class QuickPanelWindow::HostWindow final : public QQuickWindow {
public:
    explicit HostWindow(QuickPanelWindow& owner)
        : m_owner(owner)
    { }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        emit m_owner.mouseDownInside();
        QQuickWindow::mousePressEvent(event);
    }
    void exposeEvent(QExposeEvent* event) override
    {
        QQuickWindow::exposeEvent(event);
        emit m_owner.displayingChanged();
    }

private:
    QuickPanelWindow& m_owner;
};

// Follows the current virtual desktop (root _NET_CURRENT_DESKTOP) and the desktop the window
// manager keeps the island on (its _NET_WM_DESKTOP), from the events Qt already receives.
class QuickPanelWindow::DesktopWatcher final : public QAbstractNativeEventFilter {
public:
    explicit DesktopWatcher(QuickPanelWindow& owner)
        : m_owner(owner)
        , m_root(rootWindow())
        , m_currentDesktop(atom("_NET_CURRENT_DESKTOP"))
        , m_windowDesktop(atom("_NET_WM_DESKTOP"))
    {
        // Qt already listens to root property changes; make sure without dropping its mask.
        xcb_connection_t* connection = xcbConnection();
        if (connection && m_root) {
            auto cookie = xcb_get_window_attributes(connection, m_root);
            if (xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(connection, cookie, nullptr)) {
                const uint32_t mask = reply->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
                if (mask != reply->your_event_mask)
                    xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
                free(reply);
            }
        }
        qGuiApp->installNativeEventFilter(this);
    }
    ~DesktopWatcher() override
    {
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
        const bool currentChanged = notify->window == m_root && notify->atom == m_currentDesktop;
        const bool windowMoved = notify->window == xcb_window_t(m_owner.nativeWindowId()) && notify->atom == m_windowDesktop;
        if (currentChanged || windowMoved)
            QMetaObject::invokeMethod(
                &m_owner, [owner = &m_owner, currentChanged] {
                    owner->refreshActiveSpace();
                    if (currentChanged)
                        emit owner->activeSpaceChanged();
                },
                Qt::QueuedConnection);
        return false;
    }

    xcb_window_t root() const { return m_root; }
    xcb_atom_t currentDesktopAtom() const { return m_currentDesktop; }
    xcb_atom_t windowDesktopAtom() const { return m_windowDesktop; }

private:
    QuickPanelWindow& m_owner;
    xcb_window_t m_root;
    xcb_atom_t m_currentDesktop;
    xcb_atom_t m_windowDesktop;
};

QuickPanelWindow::QuickPanelWindow(QQmlEngine* engine, QObject* parent)
    : PanelWindow(parent)
    , m_window(std::make_unique<HostWindow>(*this))
    , m_engine(engine)
{
    m_window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint
                       | Qt::WindowDoesNotAcceptFocus);
    m_window->setTitle(QStringLiteral("Kalvor"));
    m_window->setColor(Qt::transparent);
    connect(m_window.get(), &QWindow::widthChanged, this, &QuickPanelWindow::layoutRoot);
    connect(m_window.get(), &QWindow::heightChanged, this, &QuickPanelWindow::layoutRoot);
    connect(m_window.get(), &QWindow::visibleChanged, this, &PanelWindow::displayingChanged);
    // Frames are swapped on the render thread; report them on ours.
    connect(m_window.get(), &QQuickWindow::frameSwapped, this, &PanelWindow::framePresented, Qt::QueuedConnection);
    if (qEnvironmentVariableIsSet("KALVOR_FRAME_TRACE"))
        traceFrameTimes();
    if (xcbConnection())
        m_desktopWatcher = std::make_unique<DesktopWatcher>(*this);
}

// With KALVOR_FRAME_TRACE set, each frame of the island writes "frame-trace <ms>" to stderr: the
// time from the end of its animation step on the GUI thread (polish done, the scene about to be
// synchronised) to the swap of its buffer, whichever renderer draws it. Benchmarks read it for
// the frame times of views that draw only now and then, where the time between frames says
// nothing of their cost. Nothing is connected otherwise.
void QuickPanelWindow::traceFrameTimes()
{
    using Clock = std::chrono::steady_clock;
    auto begun = std::make_shared<std::atomic<Clock::rep>>(-1);
    const auto begin = [begun] { begun->store(Clock::now().time_since_epoch().count()); };
    const auto swapped = [begun] {
        const Clock::rep start = begun->exchange(-1);
        if (start < 0)
            return;
        const auto elapsed = Clock::now() - Clock::time_point(Clock::duration(start));
        std::fprintf(stderr, "frame-trace %.3f\n", std::chrono::duration<double, std::milli>(elapsed).count());
    };
    connect(m_window.get(), &QQuickWindow::afterAnimating, this, begin, Qt::DirectConnection);
    connect(m_window.get(), &QQuickWindow::frameSwapped, this, swapped, Qt::DirectConnection);
}

QuickPanelWindow::~QuickPanelWindow()
{
    m_desktopWatcher.reset();
    delete m_root.data();
    m_window.reset();
}

QQuickWindow* QuickPanelWindow::quickWindow() const
{
    return m_window.get();
}

bool QuickPanelWindow::loadRootView(const QUrl& source, const QVariantMap& rootProperties)
{
    delete m_root.data();
    QQmlComponent component(&engine(), source, QQmlComponent::PreferSynchronous);
    if (component.isLoading()) {
        logger().error(QStringLiteral("The island view %1 must load synchronously").arg(source.toString()));
        return false;
    }
    if (component.isError()) {
        logger().error(QStringLiteral("Cannot load the island view %1: %2").arg(source.toString(), component.errorString()));
        return false;
    }
    QObject* object = component.beginCreate(engine().rootContext());
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        logger().error(QStringLiteral("The island view %1 is not an Item").arg(source.toString()));
        if (object)
            component.completeCreate();
        delete object;
        return false;
    }
    // Given as initial properties, so the view's required inputs count as set.
    QVariantMap known;
    for (auto it = rootProperties.cbegin(); it != rootProperties.cend(); ++it) {
        if (item->metaObject()->indexOfProperty(it.key().toUtf8().constData()) >= 0)
            known.insert(it.key(), it.value());
    }
    component.setInitialProperties(item, known);
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParentItem(m_window->contentItem());
    component.completeCreate();
    m_root = item;
    layoutRoot();
    return true;
}

QQmlEngine& QuickPanelWindow::engine() const
{
    // Made with the view, not with the window: a JavaScript engine costs the start-up more than
    // the hidden window does.
    if (!m_engine) {
        m_ownEngine = std::make_unique<QQmlEngine>();
        m_engine = m_ownEngine.get();
    }
    return *m_engine;
}

void QuickPanelWindow::setViewLoader(std::function<void()> load)
{
    m_viewLoader = std::move(load);
}

void QuickPanelWindow::loadDeferredView()
{
    // Taken first: the loader may show the window, which must not run it again.
    if (std::function<void()> load = std::exchange(m_viewLoader, {}))
        load();
}

void QuickPanelWindow::layoutRoot()
{
    if (m_root)
        m_root->setSize(QSizeF(m_window->width(), m_window->height()));
}

quint64 QuickPanelWindow::nativeWindowId() const
{
    return m_window->handle() ? quint64(m_window->winId()) : 0;
}

bool QuickPanelWindow::isCompositing() const
{
    xcb_connection_t* connection = xcbConnection();
    auto* native = x11();
    if (!connection || !native || !native->display())
        return false;
    static const xcb_atom_t selection =
        atom(QByteArray("_NET_WM_CM_S" + QByteArray::number(DefaultScreen(native->display()))).constData());
    if (selection == XCB_ATOM_NONE)
        return false;
    auto cookie = xcb_get_selection_owner(connection, selection);
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(connection, cookie, nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    free(reply);
    return owned;
}

bool QuickPanelWindow::isVisible() const
{
    return m_window->isVisible();
}

ScreenRect QuickPanelWindow::frame() const
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return ScreenCoordinates::fromQt(QRectF(m_window->geometry()),
                                     ScreenCoordinates::flipLine(primary ? QRectF(primary->geometry()) : QRectF()));
}

void QuickPanelWindow::setFrame(const ScreenRect& frame)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRectF rect =
        ScreenCoordinates::toQt(frame, ScreenCoordinates::flipLine(primary ? QRectF(primary->geometry()) : QRectF()));
    m_window->setGeometry(rect.toAlignedRect());
    layoutRoot();
}

void QuickPanelWindow::prepareNativeWindow()
{
    // A window with an alpha channel is only blended by a compositing manager; without one the X
    // server paints its transparent parts black even outside its shape. So the window gets an
    // alpha channel only while a compositor runs, and is remade (while hidden) when that changes.
    const bool compositing = isCompositing();
    if (!m_window->handle() || compositing != m_compositing) {
        if (m_window->handle())
            m_window->destroy();
        QSurfaceFormat format = m_window->requestedFormat();
        format.setAlphaBufferSize(compositing ? 8 : 0);
        m_window->setFormat(format);
        m_compositing = compositing;
    }
    m_window->create();
    xcb_connection_t* connection = xcbConnection();
    const xcb_window_t window = xcb_window_t(nativeWindowId());
    if (!connection || !window)
        return;
    // Every desktop, out of the task bar and pager. The window manager drops _NET_WM_STATE when a
    // window is hidden, so this is said again before each show; Qt adds its own states to these.
    // Interned once: each lookup is a round trip to the X server.
    static const xcb_atom_t desktop = atom("_NET_WM_DESKTOP");
    static const xcb_atom_t state = atom("_NET_WM_STATE");
    static const xcb_atom_t states[] = {atom("_NET_WM_STATE_STICKY"), atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                        atom("_NET_WM_STATE_SKIP_PAGER"), atom("_NET_WM_STATE_ABOVE")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        uint32_t(std::size(states)), states);
    if (!m_compositing) {
        // Shown at once in the island's shape, instead of whatever was on screen there before.
        const uint32_t pixel = m_undrawnColor.rgb() & 0xFFFFFF;
        xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXEL, &pixel);
    }
    xcb_flush(connection);
}

void QuickPanelWindow::orderFront()
{
    loadDeferredView();
    if (!m_window->isVisible()) {
        // Over a focused fullscreen window the island is shown outside the window manager's
        // stacking (override-redirect), where raising it puts it above everything; otherwise it is
        // an ordinary "keep above" window the window manager places and focuses. Decided at each
        // show, while the window is unmapped, as the X server requires.
        const bool overFullscreen = activeWindowIsFullscreen();
        if (m_window->flags().testFlag(Qt::X11BypassWindowManagerHint) != overFullscreen)
            m_window->setFlag(Qt::X11BypassWindowManagerHint, overFullscreen);
        prepareNativeWindow();
        applyShape();
        m_window->show();
    }
    m_window->raise();
}

void QuickPanelWindow::orderOut()
{
    m_window->hide();
}

void QuickPanelWindow::setAlpha(double alpha)
{
    m_alpha = alpha;
    m_window->setOpacity(alpha);
}

bool QuickPanelWindow::ignoresMouseEvents() const
{
    return m_window->flags().testFlag(Qt::WindowTransparentForInput);
}

void QuickPanelWindow::setIgnoresMouseEvents(bool ignores)
{
    if (ignoresMouseEvents() != ignores)
        m_window->setFlag(Qt::WindowTransparentForInput, ignores);
}

bool QuickPanelWindow::acceptsFocus() const
{
    return !m_window->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

void QuickPanelWindow::setAcceptsFocus(bool accepts)
{
    if (acceptsFocus() != accepts)
        m_window->setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
}

void QuickPanelWindow::activate()
{
    if (!m_window->isVisible())
        orderFront();
    m_window->raise();
    // The toolkit's activation request ends in a round trip to the X server (it waits for the
    // server's reply). It is sent from the event loop right after the work that asked for it, so
    // that work (and whoever waits for it) never waits for the server; the window manager gives
    // the focus later either way. Requests made in the same turn are sent once, and none reaches
    // a window hidden meanwhile.
    if (m_activationPosted)
        return;
    m_activationPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_activationPosted = false;
            if (m_window->isVisible())
                m_window->requestActivate();
        },
        Qt::QueuedConnection);
}

bool QuickPanelWindow::isKey() const
{
    return m_window->isVisible() && QGuiApplication::focusWindow() == m_window.get();
}

bool QuickPanelWindow::hasTextEditingFocus() const
{
    return TextEditingFocus::isTextEditing(m_window->activeFocusItem());
}

bool QuickPanelWindow::focusTakesAllKeys() const
{
    return TextEditingFocus::takesAllKeys(m_window->activeFocusItem());
}

void QuickPanelWindow::clearFocusItem()
{
    if (QQuickItem* content = m_window->contentItem())
        content->forceActiveFocus(Qt::OtherFocusReason);
}

void QuickPanelWindow::joinActiveSpace()
{
    xcb_connection_t* connection = xcbConnection();
    const xcb_window_t window = xcb_window_t(nativeWindowId());
    if (!connection || !window || !m_desktopWatcher || !m_window->isVisible())
        return;
    // A shown window moves between desktops by asking the window manager.
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_desktopWatcher->windowDesktopAtom();
    message.data.data32[0] = allDesktops;
    message.data.data32[1] = 2;
    xcb_send_event(connection, 0, m_desktopWatcher->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void QuickPanelWindow::flushFrame()
{
    if (!m_window->isExposed())
        return; // the first frame is drawn when the window reaches the screen
    // An update request renders the scene at once (the threaded loop waits for the scene to be
    // synchronised; the basic loop draws and swaps).
    QEvent update(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window.get(), &update);
}

bool QuickPanelWindow::isDisplaying() const
{
    return m_window->isVisible() && m_window->isExposed();
}

void QuickPanelWindow::setShellShape(const std::optional<PanelShellShape>& shape)
{
    m_givenShape = shape;
    if (m_shapeItem && m_shapeItem->width() > 0 && m_shapeItem->height() > 0)
        return; // the view's own shape wins
    if (m_shape == shape)
        return;
    m_shape = shape;
    applyShape();
}

void QuickPanelWindow::setShapeItem(QQuickItem* item, std::function<double()> bottomRadius)
{
    m_shapeItem = item;
    m_shapeRadius = std::move(bottomRadius);
    // Emitted on this thread before each frame's scene is handed to the renderer.
    connect(m_window.get(), &QQuickWindow::afterAnimating, this, &QuickPanelWindow::followShapeItem,
            Qt::UniqueConnection);
    followShapeItem();
}

void QuickPanelWindow::followShapeItem()
{
    if (!m_shapeItem)
        return;
    const double width = m_shapeItem->width();
    const double height = m_shapeItem->height();
    std::optional<PanelShellShape> shape = m_givenShape;
    if (width > 0 && height > 0) {
        const QRectF drawn = m_shapeItem->mapRectToItem(m_window->contentItem(), QRectF(0, 0, width, height));
        const double scale = drawn.width() / width;
        const double radius = m_shapeRadius ? m_shapeRadius() : 0;
        // One pixel of room for the antialiased edge.
        shape = PanelShellShape{drawn.adjusted(-1, 0, 1, 1), std::isfinite(radius) ? std::max(0.0, radius * scale) : 0};
    }
    if (shape == m_shape)
        return;
    m_shape = shape;
    applyShape();
}

void QuickPanelWindow::applyShape()
{
    // The shape goes straight to the X server: the window's own mask would only reach it when the
    // native window is created, not when it changes afterwards.
    xcb_connection_t* connection = xcbConnection();
    const xcb_window_t window = xcb_window_t(nativeWindowId());
    if (!connection || !window)
        return; // applied when the window is created (orderFront)
    if (m_compositing || !m_shape || m_shape->rect.isEmpty()) {
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_NONE);
        xcb_flush(connection);
        return;
    }
    const double scale = m_window->devicePixelRatio();
    QTransform toNative;
    toNative.scale(scale, scale);
    const QRegion region(toNative.map(shellPath(*m_shape)).toFillPolygon().toPolygon());
    QList<xcb_rectangle_t> rectangles;
    rectangles.reserve(region.rectCount());
    for (const QRect& rect : region) {
        rectangles.append({int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height())});
    }
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, window, 0, 0,
                         uint32_t(rectangles.size()), rectangles.constData());
    xcb_flush(connection);
}

void QuickPanelWindow::refreshActiveSpace()
{
    if (!m_desktopWatcher)
        return;
    const auto current = cardinalProperty(m_desktopWatcher->root(), m_desktopWatcher->currentDesktopAtom());
    const auto desktop = cardinalProperty(xcb_window_t(nativeWindowId()), m_desktopWatcher->windowDesktopAtom());
    m_onActiveSpace = !current || !desktop || *desktop == allDesktops || *desktop == *current;
}

QWindow* QuickPanelWindow::captureWindow() const
{
    return quickWindow();
}
