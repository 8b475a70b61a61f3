/*
 * Connects an updater to the store that holds the available update, and adds a quiet check soon
 * after launch when the policy asks for one. start() builds the updater and links its signals to
 * the store; the updater's report of its next scheduled check leads to the quiet check, which is
 * retried while the updater is busy. Checks asked for by the user go through checkForUpdates,
 * which starts the updater if need be.
 */
#include "AppUpdateController.h"

#include "AppUpdateLaunchCheckPolicy.h"
#include "UpdateAvailabilityStore.h"

#include <QPointer>

// Only keeps what it is given. The updater is not built until start(), so creating the controller
// checks nothing.
AppUpdateController::AppUpdateController(UpdateAvailabilityStore& availability, Scheduler& scheduler,
                                         UpdaterFactory makeUpdater, QObject* parent)
    : QObject(parent)
    , m_availability(availability)
    , m_scheduler(scheduler)
    , m_makeUpdater(std::move(makeUpdater))
{
}

AppUpdateController::~AppUpdateController() = default;

void AppUpdateController::start()
{
    if (m_didStart)
        return;
    // Set before the factory runs, so a build without an updater is tried and logged once; later
    // calls return at the top.
    m_didStart = true;
    m_updater = m_makeUpdater ? m_makeUpdater() : nullptr;
    if (!m_updater) {
        m_log.info(QStringLiteral("This build has no update feed; updates are not checked"));
        return;
    }
    // The signals are connected before the updater starts, since one emitted from within its
    // start() would otherwise be lost.
    Updater* updater = m_updater.get();
    connect(updater, &Updater::validUpdateFound, this, [this](const QString& version) {
        m_availability.noteAvailableUpdate(version);
        m_log.info(QStringLiteral("Update found version=%1").arg(version));
    });
    connect(updater, &Updater::noUpdateFound, this, [this] {
        m_availability.clearAvailableUpdate();
        m_log.info(QStringLiteral("No newer update found"));
    });
    connect(updater, &Updater::userMadeChoice, this, [this](UpdateChoice choice, const QString& version) {
        // Remind me later leaves the update marked as available; the other choices settle it and
        // clear the mark.
        if (choice == UpdateChoice::RemindLater)
            return;
        m_availability.clearAvailableUpdate();
        m_log.info(QStringLiteral("Update choice=%1 version=%2")
                       .arg(choice == UpdateChoice::Skip ? QStringLiteral("skip") : QStringLiteral("install"), version));
    });
    connect(updater, &Updater::willScheduleUpdateCheck, this,
            [this](double delay) { scheduleQuietLaunchCheckIfNeeded(delay); });
    connect(updater, &Updater::userAttentionReceived, this, [this] { m_availability.dismissUpdateStrip(); });
    connect(updater, &Updater::sessionWillFinish, this, [this] {
        m_log.info(QStringLiteral("Update session finished; pending cue=%1").arg(m_availability.hasAvailableUpdate() ? 1 : 0));
    });
    QString error;
    if (updater->start(&error))
        m_log.info(QStringLiteral("Updater started"));
    else
        m_log.error(QStringLiteral("Updater failed to start: %1").arg(error));
}

void AppUpdateController::checkForUpdates()
{
    // start() may leave no updater, so the pointer is tested again before use.
    if (!m_updater)
        start();
    if (m_updater)
        m_updater->checkForUpdates();
}

bool AppUpdateController::canCheckForUpdates() const
{
    return m_updater && m_updater->canCheckForUpdates();
}

void AppUpdateController::scheduleQuietLaunchCheckIfNeeded(double scheduledDelay)
{
    // The delay is the updater's own wait until its next check; the policy decides from it whether
    // an extra check is wanted.
    if (!AppUpdateLaunchCheckPolicy::shouldForceQuietLaunchCheck(scheduledDelay))
        return;
    m_quietLaunchCheck = m_scheduler.after(AppUpdateLaunchCheckPolicy::quietCheckDelay, this,
                                           [this] { performQuietLaunchCheckIfPossible(0); });
}

void AppUpdateController::performQuietLaunchCheckIfPossible(int attempt)
{
    // Read again on each try, so turning automatic checks off during the wait also ends the
    // retries.
    if (!m_updater || !m_updater->automaticallyChecksForUpdates())
        return;
    // A background check must not cut into a session already running, such as one the user opened,
    // so a busy updater leads to another wait instead.
    if (m_updater->canCheckForUpdates() && !m_updater->sessionInProgress()) {
        m_updater->checkForUpdatesInBackground();
        m_log.info(QStringLiteral("Quiet launch update check started"));
        return;
    }
    if (attempt > AppUpdateLaunchCheckPolicy::maxRetryAttempt)
        return;
    // Retries are kept apart from the first wait: a later scheduling cancels only that wait.
    m_quietLaunchRetry = m_scheduler.after(AppUpdateLaunchCheckPolicy::retryInterval, this,
                                           [this, attempt] { performQuietLaunchCheckIfPossible(attempt + 1); });
}
