#pragma once

#include <QColor>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Content drawn in a native window of its own, placed exactly over this item inside its window.
// A window draws all of itself on every frame; a small animation on a large static page drawn here
// costs a frame of its own size while the page draws nothing. The content is made from `delegate`
// in this item's context, sized to this item, and shown while `active` and this item is visible in
// a shown window; it paints its whole area (nothing of the page shows through). Inactive, the
// window and its content are gone.
//
// A native window cannot fade, scale or be cut with its item, so the window is up only while the
// item is drawn as it is: at full opacity all the way up, at its own size, and not cut by a
// clipping item above it. Checked at each frame of the host window (a fade, a zoom or a slide out
// of a clipped area takes the window down before that frame shows; at rest again it comes back),
// and the window follows the item when it moves. The window takes no input: the pointer reaches
// the host window's items beneath it, so the content is a picture of what those items show.
class IslandChildSurface : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlComponent* delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    // What the window is cleared to before its content draws; invalid (the default): the host
    // window's colour. A solid colour here costs a frame nothing, where an item drawing the same
    // background would be painted again at every frame.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Whether the native window is up.
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(QQuickItem* contentItem READ contentItem NOTIFY shownChanged)

public:
    explicit IslandChildSurface(QQuickItem* parent = nullptr);
    ~IslandChildSurface() override;

    QQmlComponent* delegate() const { return m_delegate; }
    void setDelegate(QQmlComponent* delegate);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool isShown() const { return m_surface && m_surface->isVisible(); }
    QQuickItem* contentItem() const { return m_content; }
    QWindow* surfaceWindow() const { return m_surface; }

signals:
    void delegateChanged();
    void activeChanged();
    void colorChanged();
    void shownChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void sync();
    void place();
    void hostFrame();
    bool isDrawnAsItIs() const;
    void tearDown(bool notify = true);
    QColor surfaceColor(QQuickWindow* host) const;

    QPointer<QQmlComponent> m_delegate;
    bool m_active = false;
    QColor m_color;
    QPointer<QQuickWindow> m_surface;
    QPointer<QQuickItem> m_content;
    QMetaObject::Connection m_hostVisibility;
    QMetaObject::Connection m_hostFrame;
    bool m_syncPosted = false;
};
