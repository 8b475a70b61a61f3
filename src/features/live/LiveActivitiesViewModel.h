#pragma once

#include "CalendarEventColumnState.h"
#include "UpcomingTasksCardModel.h"
#include "core/SettingsStore.h"
#include "features/calendar/CalendarCoordinator.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/LiveLayoutBudget.h"
#include "features/media/MediaCoordinator.h"
#include "features/notch/NotchPanelModel.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/Scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QUuid>
#include <list>
#include <memory>

class CalendarCoordinator;
class Clock;
class Environment;
class LiveActivityStore;
class LiveCalendarSource;
class LiveClock;
class LiveMediaSource;
class LiveRevealController;
class MediaCoordinator;
class NotchPanelModel;
class QuickTaskStore;
class SettingsStore;
class UpcomingTasksCardModel;
class UrlOpener;

// The Live tab's coordinator: LiveActivitiesView.qml draws, this decides. From the island's
// inputs it derives the sections and their heights (the Live layout budget, once per change),
// runs the staged reveal and the data priming (LiveRevealController), keeps the tab's one shared
// "now" (LiveClock), the calendar card's state and its two tiles, the tasks card
// (UpcomingTasksCardModel), and the task detail that covers the tab beside other sections.
//
// It lives exactly as long as the Live tab shows (appear() when shown, disappear() or its
// destruction when removed). Deferred steps that only touch the tab's state end with it.
class LiveActivitiesViewModel : public QObject {
    Q_OBJECT
    // Inputs.
    Q_PROPERTY(LiveActivityStore* store READ store WRITE setStore NOTIFY inputsChanged)
    Q_PROPERTY(QuickTaskStore* taskStore READ taskStore WRITE setTaskStore NOTIFY inputsChanged)
    Q_PROPERTY(SettingsStore* settings READ settings WRITE setSettings NOTIFY inputsChanged)
    Q_PROPERTY(NotchPanelModel* panelModel READ panelModel WRITE setPanelModel NOTIFY inputsChanged)
    Q_PROPERTY(CalendarCoordinator* calendarCoordinator READ calendarCoordinator WRITE setCalendarCoordinator NOTIFY inputsChanged)
    Q_PROPERTY(MediaCoordinator* mediaCoordinator READ mediaCoordinator WRITE setMediaCoordinator NOTIFY inputsChanged)
    Q_PROPERTY(bool isPanelSettled READ isPanelSettled WRITE setPanelSettled NOTIFY inputsChanged)
    Q_PROPERTY(bool isLiveSectionRevealEligible READ isLiveSectionRevealEligible WRITE setLiveSectionRevealEligible NOTIFY inputsChanged)
    Q_PROPERTY(bool forcesInstantLiveSectionReveal READ forcesInstantLiveSectionReveal WRITE setForcesInstantLiveSectionReveal NOTIFY
                   inputsChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY inputsChanged)
    Q_PROPERTY(double availableHeight READ availableHeight WRITE setAvailableHeight NOTIFY inputsChanged)
    // True while the tab is on screen in an exposed window: the shared clock runs only then.
    Q_PROPERTY(bool isOnScreen READ isOnScreen WRITE setOnScreen NOTIFY inputsChanged)
    // Set by the island's view: the upcoming-tasks card holds its evaluation while the tab is off
    // screen (the closed island keeps the view) and catches up when it shows.
    Q_PROPERTY(bool holdsTasksCardWhileHidden READ holdsTasksCardWhileHidden WRITE setHoldsTasksCardWhileHidden NOTIFY inputsChanged)
    Q_PROPERTY(QString quickAddShortcutText READ quickAddShortcutText WRITE setQuickAddShortcutText NOTIFY inputsChanged)

    // Layout.
    Q_PROPERTY(bool showsCalendar READ showsCalendar NOTIFY layoutChanged)
    Q_PROPERTY(bool showsMedia READ showsMedia NOTIFY layoutChanged)
    Q_PROPERTY(bool showsTasks READ showsTasks NOTIFY layoutChanged)
    Q_PROPERTY(QString sectionsKey READ sectionsKey NOTIFY layoutChanged)
    Q_PROPERTY(double sectionSpacing READ sectionSpacing NOTIFY layoutChanged)
    Q_PROPERTY(double calendarHeight READ calendarHeight NOTIFY layoutChanged)
    Q_PROPERTY(double mediaHeight READ mediaHeight NOTIFY layoutChanged)
    // The media card's density (LiveMediaLayoutMetrics::Density: 0 spacious, 1 duo, 2 compact).
    Q_PROPERTY(int mediaDensity READ mediaDensity NOTIFY layoutChanged)
    Q_PROPERTY(double tasksHeight READ tasksHeight NOTIFY layoutChanged)
    Q_PROPERTY(int visibleTaskRows READ visibleTaskRows NOTIFY layoutChanged)
    Q_PROPERTY(bool isTasksExpanded READ isTasksExpanded NOTIFY layoutChanged)
    Q_PROPERTY(bool isCalendarSpacious READ isCalendarSpacious NOTIFY layoutChanged)
    Q_PROPERTY(bool isCalendarSoloSection READ isCalendarSoloSection NOTIFY layoutChanged)
    Q_PROPERTY(int calendarRevealStep READ calendarRevealStep NOTIFY layoutChanged)
    Q_PROPERTY(int mediaRevealStep READ mediaRevealStep NOTIFY layoutChanged)
    Q_PROPERTY(int tasksRevealStep READ tasksRevealStep NOTIFY layoutChanged)

    // The calendar card.
    Q_PROPERTY(QString calendarStateIdentity READ calendarStateIdentity NOTIFY calendarChanged)
    Q_PROPERTY(QString calendarBody READ calendarBody NOTIFY calendarChanged)
    Q_PROPERTY(QString calendarTitle READ calendarTitle NOTIFY calendarChanged)
    Q_PROPERTY(QString calendarSubtitle READ calendarSubtitle NOTIFY calendarChanged)
    Q_PROPERTY(QString calendarButtonTitle READ calendarButtonTitle NOTIFY calendarChanged)
    Q_PROPERTY(bool isCalendarButtonDisabled READ isCalendarButtonDisabled NOTIFY calendarChanged)
    Q_PROPERTY(bool isCalendarRequestInFlight READ isCalendarRequestInFlight NOTIFY calendarChanged)
    Q_PROPERTY(bool usesCalendarWarningAccent READ usesCalendarWarningAccent NOTIFY calendarChanged)
    Q_PROPERTY(bool calendarActionOpensSettings READ calendarActionOpensSettings NOTIFY calendarChanged)
    Q_PROPERTY(double calendarColumnHeight READ calendarColumnHeight NOTIFY layoutChanged)
    Q_PROPERTY(QString nowColumnKey READ nowColumnKey NOTIFY calendarChanged)
    Q_PROPERTY(QString nextColumnKey READ nextColumnKey NOTIFY calendarChanged)
    Q_PROPERTY(CalendarEventColumnState* nowColumn READ nowColumn CONSTANT)
    Q_PROPERTY(CalendarEventColumnState* nextColumn READ nextColumn CONSTANT)

    // The tasks card (null until the tab shows with a task store).
    Q_PROPERTY(UpcomingTasksCardModel* tasksCard READ tasksCard NOTIFY tasksCardChanged)

    // The task detail over the tab.
    Q_PROPERTY(bool revealsLivePanelContent READ revealsLivePanelContent NOTIFY detailChanged)
    Q_PROPERTY(bool isLivePanelTaskDetailDismissing READ isLivePanelTaskDetailDismissing NOTIFY detailChanged)
    Q_PROPERTY(QString livePanelSelectedTaskID READ livePanelSelectedTaskID NOTIFY detailChanged)
    Q_PROPERTY(QString livePanelSelectedTaskTitle READ livePanelSelectedTaskTitle NOTIFY detailChanged)

    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)

public:
    explicit LiveActivitiesViewModel(QObject* parent = nullptr);
    ~LiveActivitiesViewModel() override;

    // What the application (or a test) hands in before the tab shows; anything not given falls
    // back to the process's own (the GUI scheduler, the task store's clock, the process
    // environment, the desktop's URL opener, the given coordinators).
    struct Services {
        Clock* clock = nullptr;
        Scheduler* scheduler = nullptr;
        const Environment* environment = nullptr;
        UrlOpener* urlOpener = nullptr;
        LiveCalendarSource* calendarSource = nullptr;
        LiveMediaSource* mediaSource = nullptr;
    };
    void setServices(const Services& services) { m_services = services; }
    // The application's defaults for every view-model made afterwards (main.cpp sets them once).
    static void setDefaultServices(const Services& services);

    // The view was shown / removed.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

    LiveActivityStore* store() const { return m_store; }
    void setStore(LiveActivityStore* store);
    QuickTaskStore* taskStore() const { return m_taskStore; }
    void setTaskStore(QuickTaskStore* store);
    SettingsStore* settings() const { return m_settings; }
    void setSettings(SettingsStore* settings);
    NotchPanelModel* panelModel() const { return m_panelModel; }
    void setPanelModel(NotchPanelModel* model);
    CalendarCoordinator* calendarCoordinator() const { return m_calendarCoordinator; }
    void setCalendarCoordinator(CalendarCoordinator* coordinator);
    MediaCoordinator* mediaCoordinator() const { return m_mediaCoordinator; }
    void setMediaCoordinator(MediaCoordinator* coordinator);
    bool isPanelSettled() const { return m_isPanelSettled; }
    void setPanelSettled(bool value);
    bool isLiveSectionRevealEligible() const { return m_isEligible; }
    void setLiveSectionRevealEligible(bool value);
    bool forcesInstantLiveSectionReveal() const { return m_forcesInstant; }
    void setForcesInstantLiveSectionReveal(bool value);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool value);
    double availableHeight() const { return m_availableHeight; }
    void setAvailableHeight(double height);
    bool isOnScreen() const { return m_isOnScreen; }
    bool holdsTasksCardWhileHidden() const { return m_holdsTasksCardWhileHidden; }
    void setHoldsTasksCardWhileHidden(bool holds);
    void setOnScreen(bool value);
    QString quickAddShortcutText() const { return m_quickAddShortcutText; }
    void setQuickAddShortcutText(const QString& text);

    LiveVisibleSections sections() const;
    const LiveLayoutBudget& budget() const { return m_budget; }
    bool showsCalendar() const { return m_budget.sections.showsCalendar; }
    bool showsMedia() const { return m_budget.sections.showsMedia; }
    bool showsTasks() const { return m_budget.sections.showsTasks; }
    QString sectionsKey() const;
    double sectionSpacing() const { return m_budget.sectionSpacing(); }
    double calendarHeight() const { return m_budget.calendarHeight(); }
    double mediaHeight() const { return m_budget.mediaHeight(); }
    int mediaDensity() const { return int(m_budget.mediaDensity()); }
    double tasksHeight() const;
    int visibleTaskRows() const;
    bool isTasksExpanded() const { return m_budget.tasksLayoutMode() == LiveTasksLayoutMode::Expanded; }
    bool isCalendarSpacious() const { return m_budget.calendarDensity() == LiveSectionDensity::Spacious; }
    bool isCalendarSoloSection() const { return !showsMedia() && !showsTasks(); }
    int calendarRevealStep() const;
    int mediaRevealStep() const;
    int tasksRevealStep() const;

    QString calendarStateIdentity() const { return m_calendarIdentity; }
    QString calendarBody() const;
    QString calendarTitle() const { return m_calendarContent.title; }
    QString calendarSubtitle() const { return m_calendarContent.subtitle; }
    QString calendarButtonTitle() const { return m_calendarContent.buttonTitle; }
    bool isCalendarButtonDisabled() const { return m_calendarContent.isButtonDisabled; }
    bool isCalendarRequestInFlight() const;
    bool usesCalendarWarningAccent() const { return m_calendarContent.usesWarningAccent; }
    bool calendarActionOpensSettings() const;
    double calendarColumnHeight() const;
    QString nowColumnKey() const { return m_nowKey; }
    QString nextColumnKey() const { return m_nextKey; }
    CalendarEventColumnState* nowColumn() { return &m_nowColumn; }
    CalendarEventColumnState* nextColumn() { return &m_nextColumn; }
    int calendarIdentitySwapCount() const { return m_identitySwaps; }

    UpcomingTasksCardModel* tasksCard() const { return m_tasksCard; }
    LiveRevealController* revealController() const { return m_reveal.get(); }
    LiveClock* liveClock() const { return m_liveClock; }

    bool revealsLivePanelContent() const { return m_revealsContent; }
    bool isLivePanelTaskDetailDismissing() const { return m_isDetailDismissing; }
    QString livePanelSelectedTaskID() const;
    QString livePanelSelectedTaskTitle() const;
    QDateTime now() const;

    // Actions.
    // Connect: asks the calendar for access; not waited for (the store shows the request).
    Q_INVOKABLE void connectCalendar();
    // Opens the tile's meeting link through the URL opener; false when it has none it may open.
    Q_INVOKABLE bool openEventURL(bool isCurrentColumn);
    Q_INVOKABLE void closeLivePanelTaskDetail();
    // The event outline's motion at this moment of the wall clock: the lap phase (0...1) of the
    // "current" segment and the pulse (0...1) of "startingSoon".
    Q_INVOKABLE double motionPhase() const;
    Q_INVOKABLE double motionPulse() const;
    // The "current" segment at this moment: its polyline on a tile of `width` x `height` with
    // corner `cornerRadius`, inset by `inset` (CalendarEventMotionBorderValues::segmentPolyline).
    Q_INVOKABLE QList<QPointF> motionSegment(double width, double height, double cornerRadius, double inset) const;
    // The pulse (0...1) of the playing cover's glow at this moment of the tab's clock.
    Q_INVOKABLE double artworkGlowPulse() const;
    // Milliseconds until that glow's pulse reaches its next drawn step (its next tick).
    Q_INVOKABLE int artworkGlowNextTickMs() const;

signals:
    void inputsChanged();
    void layoutChanged();
    void calendarChanged();
    void tasksCardChanged();
    void detailChanged();
    void nowChanged();

private:
    void updateLayout();
    void updateCalendar();
    void updateClockInstants();
    void onLiveSelectionChanged();
    void bindTaskStore();
    Clock& clock() const;
    Scheduler& scheduler() const;
    std::optional<QUuid> livePanelSelectedTask() const;

    Services m_services;
    QPointer<LiveActivityStore> m_store;
    QPointer<QuickTaskStore> m_taskStore;
    QPointer<SettingsStore> m_settings;
    QPointer<NotchPanelModel> m_panelModel;
    QPointer<CalendarCoordinator> m_calendarCoordinator;
    QPointer<MediaCoordinator> m_mediaCoordinator;
    bool m_isPanelSettled = false;
    bool m_isEligible = false;
    bool m_forcesInstant = false;
    bool m_reduceMotion = false;
    double m_availableHeight = 0;
    bool m_isOnScreen = false;
    bool m_holdsTasksCardWhileHidden = false;
    QString m_quickAddShortcutText;
    bool m_shown = false;

    LiveLayoutBudget m_budget;
    struct CalendarContent {
        int body = 0;
        QString title;
        QString subtitle;
        QString buttonTitle;
        int action = 0;
        bool isButtonDisabled = false;
        bool usesWarningAccent = false;
    } m_calendarContent;
    QString m_calendarIdentity;
    int m_identitySwaps = 0;
    QString m_nowKey;
    QString m_nextKey;
    CalendarEventColumnState m_nowColumn;
    CalendarEventColumnState m_nextColumn;

    std::unique_ptr<LiveCalendarSource> m_ownCalendarSource;
    std::unique_ptr<LiveMediaSource> m_ownMediaSource;
    std::unique_ptr<LiveRevealController> m_reveal;
    LiveClock* m_liveClock = nullptr;
    UpcomingTasksCardModel* m_tasksCard = nullptr;

    bool m_revealsContent = true;
    bool m_isDetailDismissing = false;
    std::optional<QUuid> m_lastSelectedID;
    quint64 m_detailGeneration = 0;
    std::list<ScheduledTask> m_jobs;
};
