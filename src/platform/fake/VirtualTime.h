#pragma once

#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <QPointer>
#include <map>

// A clock and scheduler whose time moves only when a test says so. advance() runs every due
// callback in time order (ties in scheduling order) and sets the clock to each one's time first,
// so code that reads the clock inside a callback sees the moment it was due.
class VirtualTime final : public Clock, public Scheduler {
public:
    explicit VirtualTime(QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC));

    QDateTime now() const override;
    double uptime() const override { return m_uptime; }

    ScheduledTask after(double delaySeconds, QObject* context, std::function<void()> callback) override;
    ScheduledTask every(double intervalSeconds, QObject* context, std::function<void()> callback) override;
    void post(QObject* context, std::function<void()> callback) override;
    bool isActive(quint64 id) const override;
    void cancel(quint64 id) override;
    bool restart(quint64 id, double delaySeconds) override;

    // Moves time forward by `seconds`, running what falls due on the way.
    void advance(double seconds);
    // Runs what is due now (posted work and zero delays) without moving time.
    void runPending() { advance(0); }
    // Sets the wall clock without moving monotonic time (a user changing the system time).
    void setWallTime(const QDateTime& wall);
    int pendingCount() const { return int(m_entries.size()); }

private:
    struct Entry {
        double due = 0;
        quint64 order = 0;   // ties at one due time run in this order (scheduling order)
        double interval = 0; // > 0: repeating
        bool hasContext = false;
        QPointer<QObject> context;
        std::function<void()> callback;
    };
    quint64 add(double delay, double interval, QObject* context, std::function<void()> callback);

    QDateTime m_wallAtZero;
    double m_uptime = 0;
    quint64 m_nextId = 1;
    quint64 m_nextOrder = 1;
    std::map<quint64, Entry> m_entries;
};
