#pragma once

#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/MediaCoordinator.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class AccessibilityTrustMonitor;
class ApplicationRelauncher;
class ApplicationTracker;
class CalendarCoordinator;
class CalendarService;
class CalendarStore;
class FileThumbnailRenderer;
class ThumbnailerService;
class FolderWatch;
class AudioOutputDevice;
class AudioOutputService;
class DesktopApplications;
class HttpFetcher;
class MediaPlayerBus;
class NowPlayingService;
class NowPlayingSystemObserver;
class LiveActivityStore;
class MediaCoordinator;
class ClipboardCardImageRenderer;
class ClipboardPresentationCache;
class ClipboardCardPreviewCache;
class ClipboardPagedHistoryPersistence;
class ClipboardService;
class ClipboardSourceAppTracker;
class ClipboardStore;
class Pasteboard;
class QuickTaskCaptureService;
class QuickTaskFilePersistence;
class QuickTaskReminderCoordinator;
class QuickTaskStore;
class SelectionReader;
class Clock;
class Environment;
class GlobalHotKeys;
class KeyboardShortcutManager;
class KeyTapSource;
class KeyValueStore;
class LoginItem;
class MouseProximityMonitor;
class PermissionAccess;
class PermissionProbe;
class PermissionsOnboardingDiagnostics;
class OpenAtLoginService;
class UpdateAvailabilityStore;
class PointerSource;
class Scheduler;
class ScreenSource;
class SettingsServices;
class CameraBackend;
class CameraMirrorService;

// The one object graph of the application. Built once, before launch finishes, it creates every
// store and long-lived service in a fixed order and hands each the shared objects it needs. It
// only constructs: starting polls, monitors and loops is the delegate's launch sequence.
//
// It also carries the late-bound links it cannot build itself: a weak reference to the panel
// controller and the hooks the delegate installs so settings, onboarding and the island can ask
// the delegate for things without knowing it. A hook that was never installed does nothing.
class AppContainer : public QObject {
    Q_OBJECT
    Q_PROPERTY(SettingsStore* settings READ settings CONSTANT)
    Q_MOC_INCLUDE("features/calendar/CalendarCoordinator.h")
    Q_MOC_INCLUDE("features/media/LiveActivityStore.h")
    Q_MOC_INCLUDE("features/media/MediaCoordinator.h")
    Q_PROPERTY(LiveActivityStore* liveActivities READ liveActivities CONSTANT)
    Q_PROPERTY(CalendarCoordinator* calendarCoordinator READ calendarCoordinator CONSTANT)
    Q_PROPERTY(MediaCoordinator* mediaCoordinator READ mediaCoordinator CONSTANT)
    Q_MOC_INCLUDE("features/updates/UpdateAvailabilityStore.h")
    Q_PROPERTY(UpdateAvailabilityStore* updateAvailability READ updateAvailability CONSTANT)
    Q_PROPERTY(QObject* notchPanel READ notchPanel WRITE setNotchPanel NOTIFY notchPanelChanged)
    // Whether each hook is installed; every assignment of a hook notifies, also with the same one.
    Q_PROPERTY(bool hasOpenPermissionsOnboarding READ hasOpenPermissionsOnboarding NOTIFY openPermissionsOnboardingChanged)
    Q_PROPERTY(bool hasSuspendInteractiveMonitors READ hasSuspendInteractiveMonitors NOTIFY suspendInteractiveMonitorsChanged)
    Q_PROPERTY(bool hasResumeInteractiveMonitors READ hasResumeInteractiveMonitors NOTIFY resumeInteractiveMonitorsChanged)
    Q_PROPERTY(bool hasCheckForUpdates READ hasCheckForUpdates NOTIFY checkForUpdatesChanged)
    Q_PROPERTY(bool hasCanCheckForUpdates READ hasCanCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    struct Environment {
        KeyValueStore& userDefaults;
        Clock& clock;
        Scheduler& scheduler;
        // Base of the application's data folder; empty: the user's data folder.
        QString dataBase;
        // The global pointer and the screens; without both there is no hover monitor.
        PointerSource* pointer = nullptr;
        ScreenSource* screens = nullptr;
        // The process environment (the regression switch); null: the real one. Must outlive the
        // container.
        const ::Environment* process = nullptr;
        // The clipboard, the frontmost application and the selected text; without them there is
        // no clipboard capture and no quick-add capture.
        Pasteboard* pasteboard = nullptr;
        ApplicationTracker* applications = nullptr;
        SelectionReader* selection = nullptr;
        // The cameras; none: no camera mirror.
        CameraBackend* camera = nullptr;
        // The user's calendars and the watch on their folders; null: the calendar files of this
        // user and an inotify watch.
        std::shared_ptr<CalendarStore> calendars = nullptr;
        FolderWatch* calendarFolderWatch = nullptr;
        // Global chords and the keys of the whole desktop (and the fallback that hears only our own
        // windows); without them the keyboard shortcuts warn and stay off.
        GlobalHotKeys* hotKeys = nullptr;
        KeyTapSource* keyTap = nullptr;
        KeyTapSource* fallbackKeyTap = nullptr;
        // What the session allows; none: everything counts as granted.
        PermissionProbe* permissions = nullptr;
        // Starts a replacement process for the Accessibility relaunch; none: no relaunch.
        ApplicationRelauncher* relauncher = nullptr;
        // The media players, artwork downloads, desktop files and the sound server; without the
        // players and the sound server there is no media coordinator.
        MediaPlayerBus* mediaPlayers = nullptr;
        HttpFetcher* http = nullptr;
        DesktopApplications* desktopApplications = nullptr;
        AudioOutputDevice* audioOutput = nullptr;
        // Pixels per point of the primary screen, for the artwork and icons the media service makes.
        double devicePixelRatio = 1;
        // Where open at login is recorded; none: the XDG autostart folder (inside the regression
        // scratch folder while that channel is on). Must outlive the container.
        LoginItem* loginItem = nullptr;
        // The running version (the update cue compares offered versions with it); none: unknown.
        std::optional<QString> currentShortVersion = std::nullopt;
    };

    explicit AppContainer(Environment environment, QObject* parent = nullptr);
    ~AppContainer() override;

    // 1. Settings over the standard preferences.
    SettingsStore* settings() const { return m_settings.get(); }
    PermissionsOnboardingDefaults& onboardingDefaults() { return m_onboardingDefaults; }
    // What both settings surfaces reach beyond the settings; the delegate installs its hooks.
    SettingsServices* settingsServices() const { return m_settingsServices.get(); }

    // 2. liveActivities, 3.-4. clipboard history persistence and store, 5.-6. task file and task
    // store, 7.-10. calendar, now playing, audio output and camera services, 11. quick-task
    // capture, 12.-13. clipboard source tracker and service, 14.-15. calendar and media
    // coordinators, 16. hover monitor, 17. keyboard shortcuts, 18. reminder coordinator,
    // 19. update availability, 20. open at login: each arrives with its feature, built in this
    // order in the constructor.

    // 2. What the Live tab shows of the calendar and media, written by their coordinators.
    LiveActivityStore* liveActivities() const { return m_liveActivities.get(); }
    // 8. The now-playing service, 9. the audio output service and 15. the media coordinator,
    // which runs only while the island is open (none without players and a sound server).
    NowPlayingService* nowPlayingService() const { return m_nowPlayingService.get(); }
    AudioOutputService* audioOutputService() const { return m_audioOutputService.get(); }
    MediaCoordinator* mediaCoordinator() const { return m_mediaCoordinator.get(); }

    // The whole number of days completed tasks wait before they are archived. Values that cannot
    // be a number of days (NaN, infinite, beyond 100 years) fall back to the default of 30.
    static long long autoArchiveDays(double settingValue);

    // 3. The clipboard history on disk (paged, with a manifest backup) and 4. the clipboard store,
    // which starts loading it at once. With the regression channel on, the history lives in the
    // regression scratch folder whatever base the container was given.
    ClipboardPagedHistoryPersistence& clipboardPersistence() const { return *m_clipboardPersistence; }
    ClipboardStore* clipboardStore() const { return m_clipboardStore.get(); }
    // The folder below which the clipboard history lives (its <base>/Kalvor/clipboard-history).
    static QString clipboardHistoryBase(const QString& dataBase, const ::Environment& process);

    // 5. The task file (no backup copy) and 6. the task store, which starts loading at once.
    QuickTaskStore* quickTaskStore() const { return m_quickTaskStore.get(); }
    QuickTaskFilePersistence& quickTaskFile() const { return *m_quickTaskFile; }
    // 11. Selected-text capture for quick add (none without a selection reader).
    QuickTaskCaptureService* quickTaskCaptureService() const { return m_quickTaskCaptureService.get(); }
    // 12.-13. The clipboard's source-application tracker and the capture service feeding the
    // clipboard store (none without a pasteboard and an application tracker).
    ClipboardService* clipboardService() const { return m_clipboardService.get(); }
    // 18. Task reminders over the task store.
    QuickTaskReminderCoordinator* quickTaskReminderCoordinator() const { return m_quickTaskReminderCoordinator.get(); }

    // 10. The camera mirror (none without a camera backend).
    CameraMirrorService* cameraMirrorService() const { return m_cameraMirrorService.get(); }
    // 7. The calendar service over the user's calendars and 14. the calendar coordinator,
    // started by the delegate's runtime start.
    CalendarService* calendarService() const { return m_calendarService.get(); }
    CalendarCoordinator* calendarCoordinator() const { return m_calendarCoordinator.get(); }

    // 16. The hover monitor (none without a pointer and screens to watch).
    MouseProximityMonitor* mouseProximityMonitor() const { return m_mouseProximityMonitor.get(); }

    // The permissions (asked of the probe) and the onboarding's diagnostics log; none without a
    // probe.
    PermissionAccess* permissionAccess() const { return m_permissionAccess.get(); }
    PermissionsOnboardingDiagnostics* onboardingDiagnostics() const { return m_onboardingDiagnostics.get(); }
    // Watches for an Accessibility grant after a visit to the settings (none without a probe).
    AccessibilityTrustMonitor* accessibilityTrustMonitor() const { return m_trustMonitor.get(); }
    // The application's data folder (the onboarding's flag file, log and test trigger).
    QString appFolder() const;

    // 17. The global keyboard shortcuts: built here, started by the delegate's runtime start.
    KeyboardShortcutManager* keyboardShortcutManager() const { return m_keyboardShortcutManager.get(); }
    // 19. What is known about a newer version (the tray cue and the island's update strip).
    UpdateAvailabilityStore* updateAvailability() const { return m_updateAvailability.get(); }
    // 20. Open at login over the desktop's login item.
    OpenAtLoginService& openAtLoginService() const { return *m_openAtLoginService; }
    // The autostart folder a container uses when it is given no login item.
    static QString autostartFolder(const ::Environment& process);

    // Reminders only once the permissions setup is done and not pending again.
    bool allowsTaskReminders() const;

    // The panel controller once it exists; reads as null after it is gone.
    QObject* notchPanel() const { return m_notchPanel.data(); }
    void setNotchPanel(QObject* panel);

    // Hooks installed by the delegate, read at the moment of use; one never installed does
    // nothing (a query answers false). Installing again replaces the previous one.
    void setOpenPermissionsOnboarding(std::function<void()> hook);
    void setSuspendInteractiveMonitors(std::function<void()> hook);
    void setResumeInteractiveMonitors(std::function<void()> hook);
    void setCheckForUpdates(std::function<void()> hook);
    void setCanCheckForUpdates(std::function<bool()> hook);
    bool hasOpenPermissionsOnboarding() const { return bool(m_openPermissionsOnboarding); }
    bool hasSuspendInteractiveMonitors() const { return bool(m_suspendInteractiveMonitors); }
    bool hasResumeInteractiveMonitors() const { return bool(m_resumeInteractiveMonitors); }
    bool hasCheckForUpdates() const { return bool(m_checkForUpdates); }
    bool hasCanCheckForUpdates() const { return bool(m_canCheckForUpdates); }
    Q_INVOKABLE void callOpenPermissionsOnboarding() const { callHook(m_openPermissionsOnboarding); }
    Q_INVOKABLE void callSuspendInteractiveMonitors() const { callHook(m_suspendInteractiveMonitors); }
    Q_INVOKABLE void callResumeInteractiveMonitors() const { callHook(m_resumeInteractiveMonitors); }
    Q_INVOKABLE void callCheckForUpdates() const { callHook(m_checkForUpdates); }
    Q_INVOKABLE bool callCanCheckForUpdates() const { return m_canCheckForUpdates ? m_canCheckForUpdates() : false; }

    // Waits (bounded) for pending saves of every store; called when the application quits.
    void flushPendingSaves(int msecs);

    Clock& clock() const { return m_clock; }
    Scheduler& scheduler() const { return m_scheduler; }

signals:
    void notchPanelChanged();
    void openPermissionsOnboardingChanged();
    void suspendInteractiveMonitorsChanged();
    void resumeInteractiveMonitorsChanged();
    void checkForUpdatesChanged();
    void canCheckForUpdatesChanged();

private:
    KeyValueStore& m_userDefaults;
    Clock& m_clock;
    Scheduler& m_scheduler;
    QString m_dataBase;
    PermissionsOnboardingDefaults m_onboardingDefaults;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<SettingsServices> m_settingsServices;
    std::unique_ptr<LiveActivityStore> m_liveActivities;
    std::unique_ptr<ClipboardPagedHistoryPersistence> m_clipboardPersistence;
    // The clipboard cards' images: PDF pages and video frames in the helper process (none when the
    // helper is not installed beside kalvor), the decoded thumbnails and the presentations.
    std::unique_ptr<FileThumbnailRenderer> m_fileThumbnails;
    std::shared_ptr<ThumbnailerService> m_thumbnailer;
    std::unique_ptr<ClipboardCardPreviewCache> m_clipboardPreviews;
    std::unique_ptr<ClipboardCardImageRenderer> m_clipboardPreviewRenderer;
    std::unique_ptr<ClipboardPresentationCache> m_clipboardPresentations;
    std::unique_ptr<ClipboardStore> m_clipboardStore;
    std::shared_ptr<QuickTaskFilePersistence> m_quickTaskFile;
    std::unique_ptr<QuickTaskStore> m_quickTaskStore;
    std::unique_ptr<CameraMirrorService> m_cameraMirrorService;
    std::unique_ptr<QuickTaskCaptureService> m_quickTaskCaptureService;
    std::unique_ptr<ClipboardSourceAppTracker> m_clipboardSourceAppTracker;
    std::unique_ptr<ClipboardService> m_clipboardService;
    std::unique_ptr<CalendarService> m_calendarService;
    std::unique_ptr<FolderWatch> m_ownCalendarFolderWatch;
    std::unique_ptr<CalendarCoordinator> m_calendarCoordinator;
    std::unique_ptr<MouseProximityMonitor> m_mouseProximityMonitor;
    std::unique_ptr<PermissionsOnboardingDiagnostics> m_onboardingDiagnostics;
    std::unique_ptr<PermissionAccess> m_permissionAccess;
    std::unique_ptr<AccessibilityTrustMonitor> m_trustMonitor;
    std::unique_ptr<KeyboardShortcutManager> m_keyboardShortcutManager;
    std::unique_ptr<QuickTaskReminderCoordinator> m_quickTaskReminderCoordinator;
    std::unique_ptr<NowPlayingService> m_nowPlayingService;
    std::unique_ptr<AudioOutputService> m_audioOutputService;
    std::unique_ptr<NowPlayingSystemObserver> m_nowPlayingSystemObserver;
    std::unique_ptr<MediaCoordinator> m_mediaCoordinator;
    std::unique_ptr<UpdateAvailabilityStore> m_updateAvailability;
    std::unique_ptr<LoginItem> m_ownLoginItem;
    std::unique_ptr<OpenAtLoginService> m_openAtLoginService;
    QPointer<QObject> m_notchPanel;
    std::function<void()> m_openPermissionsOnboarding;
    std::function<void()> m_suspendInteractiveMonitors;
    std::function<void()> m_resumeInteractiveMonitors;
    std::function<void()> m_checkForUpdates;
    std::function<bool()> m_canCheckForUpdates;

    static void callHook(const std::function<void()>& hook)
    {
        if (hook)
            hook();
    }
};
