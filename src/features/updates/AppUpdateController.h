#pragma once

#include "AppUpdateConfig.h"
#include "Updater.h"
#include "platform/Scheduler.h"
#include "utilities/Logger.h"

#include <QObject>
#include <functional>
#include <memory>

class UpdateAvailabilityStore;

// Drives the updater: starts it once, turns what it finds and what the user chooses into the
// update cue, runs one quiet check soon after launch when the updater's own schedule is further
// away, and offers the check the tray menu, the settings and the island's strip ask for.
class AppUpdateController : public QObject {
    Q_OBJECT
public:
    // Makes the updater; returns none when this build cannot check (no feed configured).
    using UpdaterFactory = std::function<std::unique_ptr<Updater>()>;

    AppUpdateController(UpdateAvailabilityStore& availability, Scheduler& scheduler, UpdaterFactory makeUpdater,
                        QObject* parent = nullptr);
    ~AppUpdateController() override;

    void start();
    bool didStart() const { return m_didStart; }
    // The user's check: starts the updater first when needed.
    void checkForUpdates();
    bool canCheckForUpdates() const;
    bool hasUpdater() const { return m_updater != nullptr; }
    Updater* updater() const { return m_updater.get(); }

private:
    void scheduleQuietLaunchCheckIfNeeded(double scheduledDelay);
    void performQuietLaunchCheckIfPossible(int attempt);

    UpdateAvailabilityStore& m_availability;
    Scheduler& m_scheduler;
    UpdaterFactory m_makeUpdater;
    Logger m_log{"AppUpdates"};
    std::unique_ptr<Updater> m_updater;
    bool m_didStart = false;
    ScheduledTask m_quietLaunchCheck;
    ScheduledTask m_quietLaunchRetry;
};
