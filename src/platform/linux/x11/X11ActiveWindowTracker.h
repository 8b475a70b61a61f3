#pragma once

#include "platform/ActiveWindowTracker.h"

#include <QByteArray>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;
class X11Connection;

// The focused window from the window manager's _NET_ACTIVE_WINDOW on the root window, with the
// owner's _NET_WM_PID and WM_CLASS, over a private X connection. Property reads are sent as
// requests and their replies collected when they arrive, so the GUI thread never waits on the X
// server after start-up. Giving focus back is a _NET_ACTIVE_WINDOW request to the window manager
// (as a pager would send it on the user's behalf); nothing is ever launched.
class X11ActiveWindowTracker final : public ActiveWindowTracker {
    Q_OBJECT
public:
    // `displayName` empty: the DISPLAY of the environment. Without a display nothing is ever
    // active and activate() returns false.
    explicit X11ActiveWindowTracker(const QByteArray& displayName = QByteArray(), QObject* parent = nullptr);
    ~X11ActiveWindowTracker() override;

    std::optional<ActiveWindow> activeWindow() const override { return m_active; }
    bool isOwn(const ActiveWindow& window) const override;
    bool isRunning(const ActiveWindow& window) const override;
    bool activate(const ActiveWindow& window) override;

    bool isConnected() const { return m_connection != nullptr; }

private:
    void connectToDisplay(const QByteArray& displayName);
    void drain();
    void requestActiveWindow();
    void collectReplies();
    void publish(const std::optional<ActiveWindow>& window);

    std::unique_ptr<X11Connection> m_x;
    xcb_connection_t* m_connection = nullptr; // m_x's, while connected
    quint32 m_root = 0;
    quint32 m_activeAtom = 0;
    quint32 m_pidAtom = 0;
    QSocketNotifier* m_notifier = nullptr;

    // Requests in flight (sequence numbers; 0: none). A newer change of the active window makes
    // the answers of older requests irrelevant: they are read and dropped.
    unsigned int m_activeRequest = 0;
    unsigned int m_pidRequest = 0;
    unsigned int m_classRequest = 0;
    quint64 m_pendingWindow = 0;
    std::optional<qint64> m_pendingPid;
    std::optional<QString> m_pendingClass;

    std::optional<ActiveWindow> m_active;
};
