/*
 * Keeps a child window and the content built from the delegate in step with this item. Property,
 * visibility, scene and geometry changes lead to sync(), which either tears the pair down or
 * builds it if it is not there yet. Between those changes hostFrame() runs once per host frame: it
 * moves the window, removes it when the item is no longer drawn plainly, or queues a sync() to
 * bring it back. m_surface and m_content are set together and cleared together, and tearDown() may
 * be called repeatedly.
 */
#include "IslandChildSurface.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <cmath>

IslandChildSurface::IslandChildSurface(QQuickItem* parent)
    : QQuickItem(parent)
{
}

IslandChildSurface::~IslandChildSurface()
{
    // No shownChanged here: a handler would be reading an object that is already being destroyed.
    tearDown(false);
}

void IslandChildSurface::setDelegate(QQmlComponent* delegate)
{
    if (m_delegate == delegate)
        return;
    // The old content has to go first, because sync() leaves an existing surface alone and would
    // keep showing the previous delegate's content.
    tearDown();
    m_delegate = delegate;
    emit delegateChanged();
    sync();
}

void IslandChildSurface::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
    sync();
}

void IslandChildSurface::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    if (m_surface)
        m_surface->setColor(surfaceColor(window()));
}

QColor IslandChildSurface::surfaceColor(QQuickWindow* host) const
{
    if (m_color.isValid())
        return m_color;
    return host ? host->color() : QColor(Qt::black);
}

void IslandChildSurface::componentComplete()
{
    QQuickItem::componentComplete();
    sync();
}

void IslandChildSurface::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        QObject::disconnect(m_hostVisibility);
        QObject::disconnect(m_hostFrame);
        // The surface is a native child of the old host, so it cannot be carried over; the sync()
        // below builds a new one under the new host.
        tearDown();
        if (data.window) {
            m_hostVisibility = connect(data.window, &QWindow::visibleChanged, this, &IslandChildSurface::sync);
            m_hostFrame = connect(data.window, &QQuickWindow::afterAnimating, this, &IslandChildSurface::hostFrame);
        }
    }
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        sync();
}

void IslandChildSurface::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_content)
        m_content->setSize(size());
    place();
    sync();
}

void IslandChildSurface::sync()
{
    QQuickWindow* host = window();
    const bool wanted = isComponentComplete() && m_active && m_delegate && isVisible() && host && host->isVisible() && width() > 0
                        && height() > 0 && isDrawnAsItIs();
    if (!wanted) {
        tearDown();
        return;
    }
    if (m_surface)
        return;
    QQmlContext* context = qmlContext(this);
    if (!context)
        return;
    auto* surface = new QQuickWindow();
    surface->setFlag(Qt::WindowTransparentForInput);
    surface->setColor(surfaceColor(host));
    surface->setParent(host); // a native child of the host window
    // Creation is split so that the content already has its parent and size when completeCreate()
    // finishes its bindings and runs its completion handlers.
    QObject* made = m_delegate->beginCreate(context);
    auto* content = qobject_cast<QQuickItem*>(made);
    if (!content) {
        // A begun creation is completed even when the result is not an item; deleting a null
        // result does nothing.
        m_delegate->completeCreate();
        delete made;
        delete surface;
        return;
    }
    // tearDown() deletes the content itself, so the QML garbage collector must not own it.
    QQmlEngine::setObjectOwnership(content, QQmlEngine::CppOwnership);
    content->setParentItem(surface->contentItem());
    content->setSize(size());
    m_delegate->completeCreate();
    m_surface = surface;
    m_content = content;
    place();
    surface->show();
    emit shownChanged();
}

// On the GUI thread, after the host's animations have moved on and before the frame is drawn.
void IslandChildSurface::hostFrame()
{
    if (!m_active)
        return;
    if (!m_surface) {
        // Back at rest: made on the next turn, outside the host's frame.
        if (!m_syncPosted && isDrawnAsItIs()) {
            // The flag holds the queue to one pending call, however many frames pass before it
            // runs.
            m_syncPosted = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_syncPosted = false;
                    sync();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    if (!isDrawnAsItIs()) {
        tearDown();
        return;
    }
    place();
}

bool IslandChildSurface::isDrawnAsItIs() const
{
    const QRectF own(0, 0, width(), height());
    const QRectF inScene = mapRectToScene(own);
    if (std::abs(inScene.width() - own.width()) > 0.5 || std::abs(inScene.height() - own.height()) > 0.5)
        return false; // scaled or turned on the way up
    for (const QQuickItem* item = this; item; item = item->parentItem()) {
        if (item->opacity() < 1.0)
            return false;
        // The half-pixel margin keeps rounding at a clip edge from counting as a cut.
        if (item != this && item->clip() && !item->mapRectToScene(item->boundingRect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(inScene))
            return false;
    }
    return true;
}

void IslandChildSurface::place()
{
    if (!m_surface)
        return;
    const QPointF topLeft = mapToScene(QPointF(0, 0));
    // Position rounds to the nearest pixel and size rounds up: an item at x 10.6 and 100.2 wide
    // gets a window at x 11, 101 wide.
    const QRect geometry(QPoint(int(std::lround(topLeft.x())), int(std::lround(topLeft.y()))),
                         QSize(int(std::ceil(width())), int(std::ceil(height()))));
    // This runs on every host frame, so an unchanged geometry is not sent to the native window
    // again.
    if (m_surface->geometry() != geometry)
        m_surface->setGeometry(geometry);
}

void IslandChildSurface::tearDown(bool notify)
{
    if (!m_surface && !m_content)
        return;
    // The content goes at once, but the window is only hidden and deleted later, as this can run
    // inside the host's frame signal.
    delete m_content.data();
    if (m_surface) {
        m_surface->hide();
        m_surface->deleteLater();
    }
    // Cleared before the signal, so handlers see shown as false and sync() is free to build a new
    // window.
    m_surface.clear();
    m_content.clear();
    if (notify)
        emit shownChanged();
}
