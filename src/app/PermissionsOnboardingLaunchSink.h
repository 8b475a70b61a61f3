#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <vector>

// Brings the permissions setup back a few times shortly after launch, in case the desktop was not
// ready to show it at once: attempts at 0.25, 0.6, 1.2, 2.0 and 4.0 s after the call.
class PermissionsOnboardingLaunchSink {
public:
    static constexpr std::array<double, 5> attemptDelays{0.25, 0.6, 1.2, 2.0, 4.0};

    explicit PermissionsOnboardingLaunchSink(Scheduler& scheduler)
        : m_scheduler(scheduler)
    { }

    // The delegate's resume step; `context` is the delegate (a gone delegate makes attempts nothing).
    void setDelegate(QObject* context, std::function<void()> resumePresentation)
    {
        m_context = context;
        m_resume = std::move(resumePresentation);
    }
    void schedulePresentationRetries()
    {
        if (!m_context)
            return;
        for (const double delay : attemptDelays) {
            m_attempts.push_back(m_scheduler.after(delay, m_context, [this] {
                if (m_context && m_resume)
                    m_resume();
            }));
        }
    }

private:
    Scheduler& m_scheduler;
    QPointer<QObject> m_context;
    std::function<void()> m_resume;
    std::vector<ScheduledTask> m_attempts;
};
