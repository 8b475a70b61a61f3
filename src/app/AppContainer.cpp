#include "AppContainer.h"

#include "core/SettingsValuePolicy.h"
#include "features/calendar/CalendarCoordinator.h"
#include "features/calendar/CalendarService.h"
#include "features/clipboard/ClipboardFileAccess.h"
#include "features/clipboard/ClipboardHighlightService.h"
#include "features/clipboard/capture/ClipboardService.h"
#include "features/clipboard/capture/ClipboardSourceAppTracker.h"
#include "features/clipboard/persistence/ClipboardPagedHistoryPersistence.h"
#include "features/clipboard/store/ClipboardCardImageRenderer.h"
#include "features/clipboard/store/ClipboardCardPreviewCache.h"
#include "features/clipboard/store/ClipboardPresentationCache.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "features/launch/OpenAtLoginService.h"
#include "features/media/AudioOutputService.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/MediaCoordinator.h"
#include "features/media/NowPlayingPresentationPolicy.h"
#include "features/media/NowPlayingService.h"
#include "features/media/NowPlayingSystemObserver.h"
#include "features/mirror/CameraMirrorService.h"
#include "features/notch/KeyboardShortcutManager.h"
#include "features/notch/MouseProximityMonitor.h"
#include "features/onboarding/AccessibilityTrustMonitor.h"
#include "features/onboarding/PermissionAccess.h"
#include "features/onboarding/PermissionsOnboardingDiagnostics.h"
#include "features/regression/RegressionFolders.h"
#include "features/settings/SettingsServices.h"
#include "features/tasks/QuickTaskCaptureService.h"
#include "features/tasks/QuickTaskDetailAutosaves.h"
#include "features/tasks/QuickTaskFilePersistence.h"
#include "features/tasks/QuickTaskReminderCoordinator.h"
#include "features/tasks/QuickTaskStore.h"
#include "features/updates/UpdateAvailabilityStore.h"
#include "platform/AppFolder.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Scheduler.h"
#include "platform/linux/DBusThumbnailerService.h"
#include "platform/linux/HelperProcessFileThumbnailRenderer.h"
#include "platform/linux/ICalendarFileStore.h"
#include "platform/linux/ProcessEnvironment.h"
#include "platform/linux/QtFolderWatch.h"
#include "platform/linux/XdgAutostartLoginItem.h"

#include "utilities/StartupTrace.h"

#include <QCoreApplication>
#include <QFileInfo>

AppContainer::AppContainer(Environment environment, QObject* parent)
    : QObject(parent)
    , m_userDefaults(environment.userDefaults)
    , m_clock(environment.clock)
    , m_scheduler(environment.scheduler)
    , m_dataBase(environment.dataBase)
    , m_onboardingDefaults(environment.userDefaults, AppFolder::path(environment.dataBase))
{
    // 1. Settings first: every later store reads the same object.
    m_settings = std::make_unique<SettingsStore>(m_userDefaults, m_onboardingDefaults, this);
    m_settingsServices = std::make_unique<SettingsServices>(*m_settings, m_clock, m_scheduler);
    // 2. The Live tab's store: its calendar and media data.
    m_liveActivities = std::make_unique<LiveActivityStore>(m_clock);
    StartupTrace::mark("settings store");

    // 3.-4. The clipboard history and its store; loading starts now, clips captured meanwhile wait.
    const ::Environment& process = environment.process ? *environment.process : ProcessEnvironment::shared();
    m_clipboardPersistence = std::make_unique<ClipboardPagedHistoryPersistence>(clipboardHistoryBase(m_dataBase, process), /*backupBeforeSave*/ true);
    if (QFileInfo(HelperProcessFileThumbnailRenderer::defaultHelperPath()).isExecutable())
        m_fileThumbnails = std::make_unique<HelperProcessFileThumbnailRenderer>(HelperProcessFileThumbnailRenderer::defaultHelperPath());
    m_clipboardPreviews = std::make_unique<ClipboardCardPreviewCache>();
    m_thumbnailer = std::make_shared<DBusThumbnailerService>();
    m_clipboardPreviewRenderer = std::make_unique<ClipboardCardImageRenderer>(*m_clipboardPreviews, m_fileThumbnails.get(), m_thumbnailer);
    m_clipboardPresentations = std::make_unique<ClipboardPresentationCache>(
        *m_clipboardPreviewRenderer, *m_clipboardPreviews, m_clock, &ClipboardHighlightService::shared());
    ClipboardStore::Dependencies clipboard{*m_clipboardPersistence, m_clock, m_scheduler, process, m_clipboardPresentations.get(), m_clipboardPreviewRenderer.get(), m_clipboardPreviews.get(), {}, {}};
    clipboard.bookmarkData = [](const QUrl& url) { return ClipboardFileAccess::bookmarkData(url); };
    clipboard.prewarmHighlights = [](const QList<ClipboardItem>& items) { ClipboardHighlightService::shared().prewarmHighlights(items); };
    m_clipboardStore = std::make_unique<ClipboardStore>(clipboard, /*automaticallyLoad*/ true);
    // A code clip is highlighted as it arrives, so its card is coloured when first drawn.
    connect(m_clipboardStore.get(), &ClipboardStore::catalogChanged, this, [store = m_clipboardStore.get()] {
        if (!store->isLoading() && !store->catalog().isEmpty())
            ClipboardHighlightService::shared().prewarmHighlights({store->catalog().first().materializedItem(std::nullopt)});
    });

    StartupTrace::mark("clipboard store");
    // 5.-6. The task list ("quick-tasks.json", never with a backup copy) and its store.
    m_quickTaskFile = std::make_shared<QuickTaskFilePersistence>(m_dataBase);
    m_quickTaskStore = std::make_unique<QuickTaskStore>(m_quickTaskFile,
                                                        QuickTaskStore::autoArchiveDaysFromSetting(m_settings->autoArchiveCompletedTasksAfterDays()),
                                                        /*automaticallyLoad*/ true, m_clock);

    StartupTrace::mark("task store");
    // 10. The camera mirror: reads the camera access and lists the cameras, without a prompt.
    if (environment.camera)
        m_cameraMirrorService = std::make_unique<CameraMirrorService>(*environment.camera);
    // 7. The calendar service over the user's calendar files (read on its own worker thread).
    std::shared_ptr<CalendarStore> calendars = environment.calendars;
    if (!calendars)
        calendars = std::make_shared<ICalendarFileStore>(m_userDefaults, ICalendarFileStore::standardLocations(m_userDefaults));
    m_calendarService = std::make_unique<CalendarService>(std::move(calendars));
    // 8.-9. The now-playing and audio output services (actors on their own threads).
    if (environment.mediaPlayers && environment.http && environment.desktopApplications && environment.audioOutput) {
        m_nowPlayingService = std::make_unique<NowPlayingService>(NowPlayingService::Dependencies{
            *environment.mediaPlayers, *environment.http, *environment.desktopApplications, m_clock, environment.devicePixelRatio});
        NowPlayingPresentationPolicy::isProviderRunning() = [service = m_nowPlayingService.get()](NowPlayingProvider provider) {
            return service->isApplicationRunning(provider);
        };
        m_audioOutputService = std::make_unique<AudioOutputService>(*environment.audioOutput);
        m_nowPlayingSystemObserver = std::make_unique<NowPlayingSystemObserver>(*environment.mediaPlayers);
    }

    // 11. Selected-text capture for quick add.
    if (environment.selection && environment.applications)
        m_quickTaskCaptureService = std::make_unique<QuickTaskCaptureService>(*environment.selection, *environment.applications);

    // 12.-13. Where clips come from and the capture service that hands them to the store.
    if (environment.pasteboard && environment.applications) {
        m_clipboardSourceAppTracker = std::make_unique<ClipboardSourceAppTracker>(*environment.applications);
        m_clipboardService = std::make_unique<ClipboardService>(*m_clipboardStore, *environment.pasteboard,
                                                                *m_clipboardSourceAppTracker, m_scheduler, m_clock);
        // Copying a clip back always goes through the store, which loads the whole clip first.
        m_clipboardStore->setPasteboardWriter(
            [service = m_clipboardService.get()](const ClipboardItem& item) { return service->copyToPasteboard(item); });
    }

    // 14. The calendar coordinator: built here, started by the delegate's runtime start.
    FolderWatch* calendarFolderWatch = environment.calendarFolderWatch;
    if (!calendarFolderWatch) {
        m_ownCalendarFolderWatch = std::make_unique<QtFolderWatch>();
        calendarFolderWatch = m_ownCalendarFolderWatch.get();
    }
    m_calendarCoordinator = std::make_unique<CalendarCoordinator>(*m_calendarService, *m_liveActivities, *m_settings, m_clock,
                                                                  m_scheduler, calendarFolderWatch);
    // 15. The media coordinator: started and stopped by the island (its media hooks).
    if (m_nowPlayingService) {
        m_mediaCoordinator = std::make_unique<MediaCoordinator>(
            MediaCoordinator::Services::live(*m_nowPlayingService, *m_audioOutputService), *m_liveActivities, *m_settings,
            NowPlayingAppLauncher::live(*m_nowPlayingService, *environment.desktopApplications), *m_nowPlayingSystemObserver,
            m_scheduler);
    }

    // 16. The hover monitor: built here, started by the delegate's runtime start.
    if (environment.pointer && environment.screens)
        m_mouseProximityMonitor = std::make_unique<MouseProximityMonitor>(*m_settings, *environment.pointer,
                                                                          *environment.screens, m_clock, m_scheduler);

    // 17. The keyboard shortcuts; nothing is registered until the delegate starts them. Listening to
    // every key follows what the session allows.
    KeyboardShortcutManager::Dependencies keyboard{*m_settings, m_clock, m_scheduler, environment.hotKeys, environment.keyTap, environment.fallbackKeyTap, {}, {}};
    if (environment.permissions) {
        m_onboardingDiagnostics = std::make_unique<PermissionsOnboardingDiagnostics>(AppFolder::path(m_dataBase), m_clock);
        m_permissionAccess = std::make_unique<PermissionAccess>(PermissionAccess::Dependencies{
            *environment.permissions, m_userDefaults, m_onboardingDefaults, *m_onboardingDiagnostics, m_clock, m_scheduler});
        PermissionAccess* access = m_permissionAccess.get();
        m_trustMonitor = std::make_unique<AccessibilityTrustMonitor>(AccessibilityTrustMonitor::Dependencies{
            m_userDefaults, m_onboardingDefaults, *m_onboardingDiagnostics, m_scheduler, m_clock,
            [access] { return access->mayUseAccessibilityAPIs(); }, [access] { return access->isAccessibilityGranted(); },
            [access] { return access->isSystemSettingsFrontmost(); }, environment.relauncher,
            [] { QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection); }});
        access->setTrustMonitor(m_trustMonitor.get());
        keyboard.inputMonitoringGranted = [access = m_permissionAccess.get()] { return access->isInputMonitoringGranted(); };
        keyboard.requestInputMonitoring = [access = m_permissionAccess.get()] { access->requestInputMonitoring(); };
    }
    m_keyboardShortcutManager = std::make_unique<KeyboardShortcutManager>(keyboard);

    // 18. Reminders over the task store; started by the delegate once setup allows it.
    m_quickTaskReminderCoordinator = std::make_unique<QuickTaskReminderCoordinator>(
        *m_quickTaskStore, *m_settings, m_clock, m_scheduler, [this] { return allowsTaskReminders(); });
    m_quickTaskReminderCoordinator->bindQuickTaskStore(*m_quickTaskStore);
    // The archive policy follows its setting.
    connect(m_settings.get(), &SettingsStore::autoArchiveCompletedTasksAfterDaysChanged, this, [this] {
        if (const auto days = QuickTaskStore::autoArchiveDaysFromSetting(m_settings->autoArchiveCompletedTasksAfterDays()))
            m_quickTaskStore->list().updateAutoArchivePolicy(*days, m_clock.now());
    });

    // 19. The update cue, restored from the preferences (dropped when this version caught up).
    m_updateAvailability = std::make_unique<UpdateAvailabilityStore>(m_userDefaults, environment.currentShortVersion);

    // 20. Open at login.
    LoginItem* loginItem = environment.loginItem;
    if (!loginItem) {
        m_ownLoginItem = std::make_unique<XdgAutostartLoginItem>(autostartFolder(process), QStringLiteral("kalvor"),
                                                                 QCoreApplication::applicationFilePath());
        loginItem = m_ownLoginItem.get();
    }
    m_openAtLoginService = std::make_unique<OpenAtLoginService>(*loginItem);
    StartupTrace::mark("container built");
}

QString AppContainer::autostartFolder(const ::Environment& process)
{
    // A fixture of the regression channel must never change the user's login items.
    if (RegressionFolders::isEnabled(process))
        return RegressionFolders::fromEnvironment(process).scratchDirectory + QStringLiteral("/autostart");
    return XdgAutostartLoginItem::defaultFolder();
}

AppContainer::~AppContainer()
{
    // A card picture waiting on the thumbnailer service stops waiting now, not after its bound.
    if (m_thumbnailer)
        m_thumbnailer->shutDown();
    if (m_mediaCoordinator)
        m_mediaCoordinator->stop();
    if (m_nowPlayingService)
        NowPlayingPresentationPolicy::isProviderRunning() = [](NowPlayingProvider) { return false; };
}

QString AppContainer::clipboardHistoryBase(const QString& dataBase, const ::Environment& process)
{
    // A fixture of the regression channel must never meet the user's own history.
    if (RegressionFolders::isEnabled(process))
        return RegressionFolders::fromEnvironment(process).scratchDataBase;
    return dataBase;
}

long long AppContainer::autoArchiveDays(double settingValue)
{
    return SettingsValuePolicy::wholeNumber(settingValue, 30, 0, 36500);
}

QString AppContainer::appFolder() const
{
    return AppFolder::path(m_dataBase);
}

bool AppContainer::allowsTaskReminders() const
{
    return m_onboardingDefaults.hasCompleted() && !m_onboardingDefaults.isPending();
}

void AppContainer::setNotchPanel(QObject* panel)
{
    m_notchPanel = panel;
    emit notchPanelChanged();
}

void AppContainer::setOpenPermissionsOnboarding(std::function<void()> hook)
{
    m_openPermissionsOnboarding = std::move(hook);
    emit openPermissionsOnboardingChanged();
}

void AppContainer::setSuspendInteractiveMonitors(std::function<void()> hook)
{
    m_suspendInteractiveMonitors = std::move(hook);
    emit suspendInteractiveMonitorsChanged();
}

void AppContainer::setResumeInteractiveMonitors(std::function<void()> hook)
{
    m_resumeInteractiveMonitors = std::move(hook);
    emit resumeInteractiveMonitorsChanged();
}

void AppContainer::setCheckForUpdates(std::function<void()> hook)
{
    m_checkForUpdates = std::move(hook);
    emit checkForUpdatesChanged();
}

void AppContainer::setCanCheckForUpdates(std::function<bool()> hook)
{
    m_canCheckForUpdates = std::move(hook);
    emit canCheckForUpdatesChanged();
}

void AppContainer::flushPendingSaves(int msecs)
{
    if (m_mediaCoordinator)
        m_mediaCoordinator->stop();
    if (m_clipboardService)
        m_clipboardService->stop();
    m_quickTaskReminderCoordinator->stop();
    // An edit typed into a task's detail waits a moment before it is saved: saved now.
    QuickTaskDetailAutosaves::of(*m_quickTaskStore).flushAll();
    m_quickTaskFile->waitForIdle(msecs);
    // Clipboard changes are written behind a short debounce: hand them over now and wait.
    m_clipboardStore->flushPendingChanges(msecs);
    m_userDefaults.sync();
}
