/*
 * Keeps the active window and a set of ended process ids in memory, with no window system behind
 * them. A successful activate() goes through focus(), so code under test and the test's own script
 * change focus and signal it the same way.
 */
#pragma once

#include "platform/ActiveWindowTracker.h"

#include <QList>
#include <QSet>

// Focus as a test scripts it: focus() makes a window active, terminate() ends its process and
// `activations` records every window the code under test asked to focus.
class FakeActiveWindowTracker final : public ActiveWindowTracker {
    Q_OBJECT
public:
    explicit FakeActiveWindowTracker(qint64 ownPid = 1, QObject* parent = nullptr)
        : ActiveWindowTracker(parent)
        , m_ownPid(ownPid)
    {
    }

    std::optional<ActiveWindow> activeWindow() const override { return m_active; }
    bool isOwn(const ActiveWindow& window) const override { return window.pid == m_ownPid; }
    bool isRunning(const ActiveWindow& window) const override
    {
        // A pid of 0 or below names no process that could have ended, so such a window counts as
        // running.
        return window.pid <= 0 || !m_terminated.contains(window.pid);
    }
    bool activate(const ActiveWindow& window) override
    {
        // Recorded before the refusal check, so refused attempts show up too.
        activations.append(window);
        if (!acceptsActivation)
            return false;
        focus(window);
        return true;
    }

    void focus(const std::optional<ActiveWindow>& window)
    {
        // Focusing the window that is already active emits nothing.
        if (m_active == window)
            return;
        m_active = window;
        emit activeWindowChanged();
    }
    void terminate(qint64 pid) { m_terminated.insert(pid); }

    static ActiveWindow make(quint64 windowId, qint64 pid, const QString& windowClass = QString())
    {
        return {windowId, pid, windowClass};
    }

    QList<ActiveWindow> activations;
    bool acceptsActivation = true;

private:
    qint64 m_ownPid;
    std::optional<ActiveWindow> m_active;
    QSet<qint64> m_terminated;
};
