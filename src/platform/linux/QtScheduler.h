#pragma once

#include "platform/Scheduler.h"

#include <QHash>
#include <QObject>

class QTimer;

// Scheduler over QTimer on the thread that created it. Short repeating intervals use precise
// timers (the 60 Hz hover sampling), everything else coarse ones so the process can sleep.
class QtScheduler final : public QObject, public Scheduler {
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    ScheduledTask after(double delaySeconds, QObject* context, std::function<void()> callback) override;
    ScheduledTask every(double intervalSeconds, QObject* context, std::function<void()> callback) override;
    void post(QObject* context, std::function<void()> callback) override;
    bool isActive(quint64 id) const override;
    void cancel(quint64 id) override;
    bool restart(quint64 id, double delaySeconds) override;

    static QtScheduler& shared();

private:
    quint64 start(double seconds, bool repeating, QObject* context, std::function<void()> callback);

    quint64 m_nextId = 1;
    QHash<quint64, QTimer*> m_timers;
};
