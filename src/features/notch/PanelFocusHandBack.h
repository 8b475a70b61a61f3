#pragma once

#include "platform/ActiveWindow.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <optional>

class ActiveWindowTracker;

// The application the island took keyboard focus from, and handing focus back to it when the
// island closes. While focus is being handed back (and for a short while after) the switch this
// causes is not to be mistaken for the user turning to another application.
class PanelFocusHandBack final : public QObject {
    Q_OBJECT

public:
    PanelFocusHandBack(ActiveWindowTracker& focus, Scheduler& scheduler, QObject* parent = nullptr);

    // Remembers the frontmost window, unless it is ours or no longer running (the earlier
    // capture stays then).
    void capturePreviousApplication();
    std::optional<ActiveWindow> previousApplication() const { return m_previousApplication; }
    // Asks `window` to take focus back if it still runs; nothing is ever launched to get it back.
    void restoreFocus(const std::optional<ActiveWindow>& window);
    bool isRestoringPreviousApplication() const { return m_isRestoringPreviousApplication; }

    static constexpr double restorationGuardDuration = 0.65;

private:
    ActiveWindowTracker& m_focus;
    Scheduler& m_scheduler;
    ScheduledTask m_restorationGuardTask;
    std::optional<ActiveWindow> m_previousApplication;
    bool m_isRestoringPreviousApplication = false;
};
