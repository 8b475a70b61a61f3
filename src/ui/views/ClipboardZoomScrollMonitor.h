#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQuickWindow;
class QWheelEvent;

// Hands the wheel over a zoomed preview image to the image as a pan. While the item is in a window
// it keeps one event filter on that window; a wheel event over the item (and inside it) with real
// movement is reported through `scrolled` as (dx, dy), the pan being (dx, -dy), and is taken, so
// it goes no further. Every other wheel event, and every event while `isEnabled` is false, passes
// on unchanged. The item draws nothing and takes no input of its own.
class ClipboardZoomScrollMonitor : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)

public:
    explicit ClipboardZoomScrollMonitor(QQuickItem* parent = nullptr);
    ~ClipboardZoomScrollMonitor() override;

    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled);
    // The window whose events are watched; null while the item is in none.
    QQuickWindow* monitoredWindow() const { return m_window; }
    // Filters installed by monitors and not yet removed, in the whole process (tests).
    static int installedFilterCount();
    // The pixel delta is used only on platforms that report it reliably (not X11).
    static bool platformReportsPixelDeltas();

signals:
    void isEnabledChanged();
    void scrolled(QSizeF delta);

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    class Filter;
    void installMonitorIfNeeded(QQuickWindow* window);
    void removeMonitor();
    // Take (true) or pass (false).
    bool handle(QWheelEvent* event);

    bool m_isEnabled = false;
    QPointer<QQuickWindow> m_window;
    std::unique_ptr<Filter> m_filter;
};
