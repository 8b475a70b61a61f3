#include "PanelFocusHandBack.h"

#include "platform/ActiveWindowTracker.h"
#include "utilities/Logger.h"

namespace {
const Logger& log()
{
    static const Logger logger("PanelFocusHandBack");
    return logger;
}

QString windowDescription(const ActiveWindow& window)
{
    return QStringLiteral("0x%1 pid=%2 class=%3").arg(window.windowId, 0, 16).arg(window.pid).arg(window.windowClass);
}
} // namespace

PanelFocusHandBack::PanelFocusHandBack(ActiveWindowTracker& focus, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_focus(focus)
    , m_scheduler(scheduler)
{
}

void PanelFocusHandBack::capturePreviousApplication()
{
    const auto front = m_focus.activeWindow();
    if (!front)
        return;
    // Our own window (already frontmost) is no place to return to; keep the earlier capture.
    if (m_focus.isOwn(*front) || !m_focus.isRunning(*front))
        return;
    m_previousApplication = front;
}

void PanelFocusHandBack::restoreFocus(const std::optional<ActiveWindow>& window)
{
    if (!window || !m_focus.isRunning(*window))
        return;
    m_isRestoringPreviousApplication = true;
    // Replacing the guard cancels the older one outright: only the newest restoration decides
    // when the flag goes down again.
    m_restorationGuardTask = m_scheduler.after(restorationGuardDuration, this,
                                               [this] { m_isRestoringPreviousApplication = false; });
    // Only the existing window is asked to take focus back; if it refuses, focus stays where the
    // window manager puts it.
    if (!m_focus.activate(*window))
        log().info(QStringLiteral("Could not hand focus back to %1").arg(windowDescription(*window)));
}
