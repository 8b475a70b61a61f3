/*
 * Answers questions about applications from a stored frontmost entry, the test's own pid and a set
 * of ended pids. Ending a process only adds to that set: the frontmost entry stays until
 * activate() or clearFrontmost() changes it.
 */
#pragma once

#include "platform/ApplicationTracker.h"

#include <QSet>

// A scripted frontmost application for tests: activate() makes an application frontmost (and
// announces it), terminate() ends its process.
class FakeApplicationTracker final : public ApplicationTracker {
    Q_OBJECT
public:
    explicit FakeApplicationTracker(qint64 ownPid = 1, QObject* parent = nullptr)
        : ApplicationTracker(parent)
        , m_ownPid(ownPid)
    {
    }

    std::optional<ApplicationInfo> frontmostApplication() const override { return m_frontmost; }
    bool isRunning(const ApplicationInfo& application) const override
    {
        // An application without a positive pid cannot be marked as ended, so it counts as
        // running.
        return application.pid <= 0 || !m_terminated.contains(application.pid);
    }
    bool isOwnApplication(const ApplicationInfo& application) const override { return application.pid == m_ownPid; }

    // Makes `application` frontmost; `announce` false changes it without the activation signal.
    void activate(const ApplicationInfo& application, bool announce = true)
    {
        // Stored before the signal, so a slot that calls frontmostApplication() already sees the
        // new one.
        m_frontmost = application;
        if (announce)
            emit applicationActivated(application);
    }
    // Silent: no signal tells listeners that nothing is frontmost now.
    void clearFrontmost() { m_frontmost.reset(); }
    void terminate(qint64 pid) { m_terminated.insert(pid); }

    static ApplicationInfo make(qint64 pid, const QString& name, const QString& desktopFileId = QString(), bool regular = true)
    {
        ApplicationInfo info;
        info.pid = pid;
        info.name = name;
        info.desktopFileId = desktopFileId;
        // The window class is simply the name, so a test that needs them to differ sets it
        // afterwards.
        info.windowClass = name;
        info.isRegular = regular;
        return info;
    }

private:
    qint64 m_ownPid;
    std::optional<ApplicationInfo> m_frontmost;
    QSet<qint64> m_terminated;
};
