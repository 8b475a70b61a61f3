/*
 * Turns wheel events over an item into a signal by filtering the events of the window that holds
 * it. Entering a window installs the filter, and leaving it or being destroyed removes it. The
 * filter forwards wheel events to the monitor, whose answer decides whether they stop there or
 * travel on to the window.
 */
#include "ClipboardZoomScrollMonitor.h"

#include "features/clipboard/store/ClipboardPreviewZoomPolicy.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QWheelEvent>
#include <atomic>

namespace {
// Goes up and down once per installed filter, so it returns to its earlier value when a monitor
// goes away.
std::atomic<int> installedFilters{0};
}

// The window's filter. It holds the monitor weakly: a filter never keeps its item alive, and one
// whose item has gone passes everything.
class ClipboardZoomScrollMonitor::Filter : public QObject {
public:
    explicit Filter(ClipboardZoomScrollMonitor* monitor)
        : m_monitor(monitor)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type check is what makes the cast below valid.
        if (event->type() != QEvent::Wheel || !m_monitor)
            return QObject::eventFilter(watched, event);
        return m_monitor->handle(static_cast<QWheelEvent*>(event));
    }

private:
    QPointer<ClipboardZoomScrollMonitor> m_monitor;
};

ClipboardZoomScrollMonitor::ClipboardZoomScrollMonitor(QQuickItem* parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

// Needed even though leaving a scene also removes the filter: once this destructor has finished,
// the base class can no longer reach the itemChange override.
ClipboardZoomScrollMonitor::~ClipboardZoomScrollMonitor() { removeMonitor(); }

void ClipboardZoomScrollMonitor::setIsEnabled(bool enabled)
{
    if (m_isEnabled == enabled)
        return;
    m_isEnabled = enabled;
    emit isEnabledChanged();
}

int ClipboardZoomScrollMonitor::installedFilterCount() { return installedFilters.load(); }

bool ClipboardZoomScrollMonitor::platformReportsPixelDeltas()
{
    // Every platform name except these two counts as reporting pixel deltas.
    return QGuiApplication::platformName() != QLatin1String("xcb") && QGuiApplication::platformName() != QLatin1String("offscreen");
}

void ClipboardZoomScrollMonitor::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // The window is null when the item leaves its scene.
    if (value.window)
        installMonitorIfNeeded(value.window);
    else
        removeMonitor();
}

void ClipboardZoomScrollMonitor::installMonitorIfNeeded(QQuickWindow* window)
{
    if (m_filter && m_window == window)
        return;
    // Another window: the old one's filter goes first, so there is one filter per item.
    removeMonitor();
    m_filter = std::make_unique<Filter>(this);
    m_window = window;
    window->installEventFilter(m_filter.get());
    ++installedFilters;
}

void ClipboardZoomScrollMonitor::removeMonitor()
{
    if (!m_filter)
        return;
    // The window may already be destroyed, in which case the weak pointer is null and only the
    // filter and the count remain to be cleared.
    if (m_window)
        m_window->removeEventFilter(m_filter.get());
    m_filter.reset();
    m_window.clear();
    --installedFilters;
}

bool ClipboardZoomScrollMonitor::handle(QWheelEvent* event)
{
    // The filter sees wheel events for the whole window, so a disabled or hidden item has to let
    // them pass here.
    if (!m_isEnabled || !window() || window() != m_window || !isVisible())
        return false;
    // The event's position is in window coordinates, which match the scene's, so it is mapped into
    // the item before the bounds test.
    if (!contains(mapFromScene(event->position())))
        return false;
    const std::optional<QSizeF> delta = ClipboardPreviewZoomPolicy::scrollDelta(QPointF(event->pixelDelta()), QPointF(event->angleDelta()),
                                                                                platformReportsPixelDeltas());
    if (!delta)
        return false;
    // Returning true stops delivery to the window; without a delta the event was left untouched
    // above.
    event->accept();
    emit scrolled(*delta);
    return true;
}
