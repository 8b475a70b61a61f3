/*
 * Gathers the stores, settings and panel flags of the Live tab and turns them into layout,
 * calendar columns, task card inputs and detail overlay state. Setters keep each input and pass it
 * on to the helpers that exist; appear() creates those helpers from the inputs held at that time,
 * so stores, settings and panel model should be set before it. Store and settings signals lead to
 * updateLayout(), updateCalendar() or onLiveSelectionChanged(), which recompute from current state
 * instead of applying differences. A shared LiveClock drives the parts that depend on time.
 */
#include "LiveActivitiesViewModel.h"

#include "ArtworkPlaybackGlowTexture.h"
#include "ArtworkPlaybackGlowValues.h"
#include "CalendarEventMotionBorderValues.h"
#include "CalendarLiveCardPresentation.h"
#include "CoordinatorLiveSources.h"
#include "LiveClock.h"
#include "LiveRevealController.h"
#include "LiveTaskDetailPresentationPolicy.h"
#include "UpcomingTasksCardModel.h"
#include "core/SettingsStore.h"
#include "core/UserCalendar.h"
#include "features/calendar/CalendarEventAction.h"
#include "features/media/LiveActivityStore.h"
#include "features/notch/NotchPanelModel.h"
#include "features/tasks/LiveTaskDetailTransition.h"
#include "features/tasks/QuickTaskListEmptyState.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/UrlOpener.h"
#include "platform/linux/DesktopUrlOpener.h"
#include "platform/linux/ProcessEnvironment.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "utilities/Logger.h"

KALVOR_DECLARE_LOGGER(log, "LiveActivitiesViewModel")

using Kind = LiveSectionRevealLogic::SectionKind;

namespace {
// A function-local static is built on first use, so it does not depend on the initialization order
// of other globals.
LiveActivitiesViewModel::Services& defaultServices()
{
    static LiveActivitiesViewModel::Services services;
    return services;
}
} // namespace

void LiveActivitiesViewModel::setDefaultServices(const Services& services)
{
    defaultServices() = services;
}

LiveActivitiesViewModel::LiveActivitiesViewModel(QObject* parent)
    : QObject(parent)
    , m_services(defaultServices())
    , m_quickAddShortcutText(QuickTaskListEmptyState::defaultQuickAddShortcutText())
{ }

LiveActivitiesViewModel::~LiveActivitiesViewModel()
{
    // Runs the same teardown as hiding the tab; it does nothing if the tab is not shown.
    disappear();
}

// An injected clock comes first, then the task store's own, so that the tab and its tasks judge
// "now" by the same source. The shared clock is the last resort.
Clock& LiveActivitiesViewModel::clock() const
{
    if (m_services.clock)
        return *m_services.clock;
    if (m_taskStore)
        return m_taskStore->list().clock();
    return QtClock::shared();
}

Scheduler& LiveActivitiesViewModel::scheduler() const
{
    // The cast gives both branches of the conditional the common type Scheduler&.
    return m_services.scheduler ? *m_services.scheduler : static_cast<Scheduler&>(QtScheduler::shared());
}

// ---- Lifecycle ----

void LiveActivitiesViewModel::appear()
{
    // Repeated calls while shown do nothing, so the helpers and connections below are not made
    // twice for one showing.
    if (m_shown)
        return;
    // Set before anything else because onLiveSelectionChanged(), called at the end, returns early
    // while this is false.
    m_shown = true;
    m_liveClock = new LiveClock(clock(), scheduler(), this);
    // On each new instant the columns are rebuilt first and the tasks card follows.
    // updateCalendar() already passes instants to the clock, but the card may show other tasks
    // after setNow(), so they are collected again. nowChanged goes out last, when everything that
    // depends on it is up to date.
    connect(m_liveClock, &LiveClock::nowChanged, this, [this] {
        updateCalendar();
        if (m_tasksCard)
            m_tasksCard->setNow(m_liveClock->now());
        updateClockInstants();
        emit nowChanged();
    });
    // Activated only after connecting, so that a change announced during activation would reach
    // the handler.
    m_liveClock->setActive(m_isOnScreen);

    // The card needs both the task store and the settings. If either is missing here there is no
    // card, and setting it later does not create one.
    if (m_taskStore && m_settings) {
        m_tasksCard = new UpcomingTasksCardModel(*m_taskStore, *m_settings, clock(), scheduler(), this);
        m_tasksCard->setNow(m_liveClock->now());
        m_tasksCard->setReduceMotion(m_reduceMotion);
        m_tasksCard->setQuickAddShortcutText(m_quickAddShortcutText);
        connect(m_tasksCard, &UpcomingTasksCardModel::cardChanged, this, &LiveActivitiesViewModel::updateClockInstants);
        // The card is held only when holding is requested and the tab is off screen; the setters
        // for either flag repeat this same expression.
        m_tasksCard->setHeldWhileHidden(m_holdsTasksCardWhileHidden && !m_isOnScreen);
        bindTaskStore();
        emit tasksCardChanged();
    }
    // Comes after the card is created so that the card receives its row count and heights.
    // updateCalendar() is called explicitly because updateLayout() runs it only when the budget
    // changed.
    updateLayout();
    updateCalendar();

    // The reveal controller needs all three objects. Injected sources are preferred; otherwise the
    // coordinators are wrapped in sources that this object owns.
    if (m_store && m_settings && m_panelModel) {
        LiveCalendarSource* calendar = m_services.calendarSource;
        if (!calendar) {
            m_ownCalendarSource = std::make_unique<CalendarCoordinatorLiveSource>(m_calendarCoordinator);
            calendar = m_ownCalendarSource.get();
        }
        LiveMediaSource* media = m_services.mediaSource;
        if (!media) {
            m_ownMediaSource = std::make_unique<MediaCoordinatorLiveSource>(m_mediaCoordinator);
            media = m_ownMediaSource.get();
        }
        const Environment& environment = m_services.environment ? *m_services.environment : ProcessEnvironment::shared();
        m_reveal = std::make_unique<LiveRevealController>(*m_panelModel, *m_settings, *m_store, *calendar, *media, environment, scheduler());
        // The flags collected by the setters so far are handed over before appear(), so the
        // controller starts from the current state and not from its defaults.
        m_reveal->setPanelSettled(m_isPanelSettled);
        m_reveal->setLiveSectionRevealEligible(m_isEligible);
        m_reveal->setForcesInstantLiveSectionReveal(m_forcesInstant);
        m_reveal->setReduceMotion(m_reduceMotion);
        m_reveal->appear();
    }
    // Picks up a task that was selected before the tab was shown.
    onLiveSelectionChanged();
}

void LiveActivitiesViewModel::disappear()
{
    if (!m_shown)
        return;
    // Cleared before the teardown, so a selection change triggered by it is ignored.
    m_shown = false;
    if (m_reveal)
        m_reveal->disappear();
    // The controller works on sources held by this object, so it is released here, before a later
    // appear() can replace them.
    m_reveal.reset();
    if (m_liveClock)
        m_liveClock->setActive(false);
    m_jobs.clear();
}

// A change to the task list can complete, archive or remove the selected task as well as alter the
// number of rows, hence the two connections to tasksChanged.
void LiveActivitiesViewModel::bindTaskStore()
{
    connect(&m_taskStore->browser(), &QuickTaskBrowserState::liveSelectedTaskIDChanged, this,
            &LiveActivitiesViewModel::onLiveSelectionChanged);
    connect(&m_taskStore->list(), &QuickTaskList::tasksChanged, this, &LiveActivitiesViewModel::onLiveSelectionChanged);
    connect(&m_taskStore->list(), &QuickTaskList::tasksChanged, this, &LiveActivitiesViewModel::updateLayout);
}

// ---- Inputs ----

void LiveActivitiesViewModel::setStore(LiveActivityStore* store)
{
    if (store == m_store)
        return;
    // Drops all connections from the old store to this object, so its later signals no longer
    // reach the calendar card.
    if (m_store)
        m_store->disconnect(this);
    m_store = store;
    if (store) {
        // All five signals lead to the same full rebuild, so the order in which the store updates
        // its fields does not matter to the final result.
        for (auto signal : {&LiveActivityStore::calendarPermissionStatusChanged, &LiveActivityStore::currentCalendarEventChanged,
                            &LiveActivityStore::nextCalendarEventChanged, &LiveActivityStore::calendarErrorMessageChanged,
                            &LiveActivityStore::isCalendarRequestInFlightChanged})
            connect(store, signal, this, &LiveActivitiesViewModel::updateCalendar);
    }
    // Also runs for a null store, which returns the card to the unknown status with "Checking your
    // calendar". It precedes inputsChanged so that listeners find the new content.
    updateCalendar();
    emit inputsChanged();
}

void LiveActivitiesViewModel::setTaskStore(QuickTaskStore* store)
{
    if (store == m_taskStore)
        return;
    if (m_shown)
        log().warning(QStringLiteral("The task store was replaced while the Live tab shows; the card keeps the first one"));
    // No signals are connected here: bindTaskStore() does that in appear(), and the card is built
    // there too.
    m_taskStore = store;
    emit inputsChanged();
}

void LiveActivitiesViewModel::setSettings(SettingsStore* settings)
{
    if (settings == m_settings)
        return;
    if (m_settings)
        m_settings->disconnect(this);
    m_settings = settings;
    if (settings) {
        // Each of these settings can add or remove a section, which affects both the budget and
        // whether a task detail may stay open.
        for (auto signal : {&SettingsStore::calendarIntegrationEnabledChanged, &SettingsStore::nowPlayingIntegrationEnabledChanged,
                            &SettingsStore::showUpcomingTasksInLiveChanged, &SettingsStore::quickTasksEnabledChanged}) {
            // Connected before the selection handler because Qt calls slots in connection order,
            // and livePanelSelectedTask() reads the layout mode from the budget this refreshes.
            connect(settings, signal, this, &LiveActivitiesViewModel::updateLayout);
            connect(settings, signal, this, &LiveActivitiesViewModel::onLiveSelectionChanged);
        }
        // The tasks card names the quick-add key the user chose.
        connect(settings, &SettingsStore::quickAddTaskShortcutKeyChanged, this,
                [this] { setQuickAddShortcutText(m_settings->quickAddShortcutText()); });
        // The signal reports later changes only, so the present key is read once here.
        setQuickAddShortcutText(settings->quickAddShortcutText());
    }
    updateLayout();
    emit inputsChanged();
}

void LiveActivitiesViewModel::setPanelModel(NotchPanelModel* model)
{
    if (model == m_panelModel)
        return;
    // Only stored: appear() passes it to the reveal controller, and a controller that already
    // exists is not updated.
    m_panelModel = model;
    emit inputsChanged();
}

void LiveActivitiesViewModel::setCalendarCoordinator(CalendarCoordinator* coordinator)
{
    if (coordinator == m_calendarCoordinator)
        return;
    // connectCalendar() reads this at each call, whereas the source made in appear() wraps the
    // coordinator held at that moment.
    m_calendarCoordinator = coordinator;
    emit inputsChanged();
}

void LiveActivitiesViewModel::setMediaCoordinator(MediaCoordinator* coordinator)
{
    if (coordinator == m_mediaCoordinator)
        return;
    m_mediaCoordinator = coordinator;
    emit inputsChanged();
}

void LiveActivitiesViewModel::setPanelSettled(bool value)
{
    if (value == m_isPanelSettled)
        return;
    // The value is kept even without a controller, because appear() reads it when it creates one.
    // The other reveal flags work the same way.
    m_isPanelSettled = value;
    if (m_reveal)
        m_reveal->setPanelSettled(value);
    emit inputsChanged();
}

void LiveActivitiesViewModel::setLiveSectionRevealEligible(bool value)
{
    if (value == m_isEligible)
        return;
    m_isEligible = value;
    if (m_reveal)
        m_reveal->setLiveSectionRevealEligible(value);
    emit inputsChanged();
}

void LiveActivitiesViewModel::setForcesInstantLiveSectionReveal(bool value)
{
    if (value == m_forcesInstant)
        return;
    m_forcesInstant = value;
    if (m_reveal)
        m_reveal->setForcesInstantLiveSectionReveal(value);
    emit inputsChanged();
}

void LiveActivitiesViewModel::setReduceMotion(bool value)
{
    if (value == m_reduceMotion)
        return;
    m_reduceMotion = value;
    if (m_reveal)
        m_reveal->setReduceMotion(value);
    if (m_tasksCard)
        m_tasksCard->setReduceMotion(value);
    emit inputsChanged();
}

void LiveActivitiesViewModel::setAvailableHeight(double height)
{
    // qFuzzyCompare is relative and does not work against zero, so both sides are shifted by 1:
    // heights 0 and 0 compare as 1 and 1.
    if (qFuzzyCompare(height + 1, m_availableHeight + 1))
        return;
    m_availableHeight = height;
    updateLayout();
    emit inputsChanged();
}

void LiveActivitiesViewModel::setOnScreen(bool value)
{
    if (value == m_isOnScreen)
        return;
    m_isOnScreen = value;
    // The clock runs only while the tab is on screen; the animation getters read clock() directly
    // and do not depend on it.
    if (m_liveClock)
        m_liveClock->setActive(value);
    if (m_tasksCard)
        m_tasksCard->setHeldWhileHidden(m_holdsTasksCardWhileHidden && !m_isOnScreen);
    emit inputsChanged();
}

void LiveActivitiesViewModel::setHoldsTasksCardWhileHidden(bool holds)
{
    if (holds == m_holdsTasksCardWhileHidden)
        return;
    m_holdsTasksCardWhileHidden = holds;
    if (m_tasksCard)
        m_tasksCard->setHeldWhileHidden(holds && !m_isOnScreen);
    emit inputsChanged();
}

void LiveActivitiesViewModel::setQuickAddShortcutText(const QString& text)
{
    if (text == m_quickAddShortcutText)
        return;
    m_quickAddShortcutText = text;
    if (m_tasksCard)
        m_tasksCard->setQuickAddShortcutText(text);
    emit inputsChanged();
}

// ---- Layout ----

LiveVisibleSections LiveActivitiesViewModel::sections() const
{
    // Without settings a default-constructed set of sections applies.
    return m_settings ? m_settings->liveVisibleSections() : LiveVisibleSections();
}

// Recomputes the budget from the visible sections and the available height. It is cheap to call
// for any possible change, since layoutChanged is emitted only when the budget differs.
void LiveActivitiesViewModel::updateLayout()
{
    const LiveVisibleSections visible = sections();
    // Built once per layout pass; the cinema presentation is preferred exactly when media shows.
    const LiveLayoutBudget budget{visible, m_availableHeight, visible.showsMedia};
    // Compared before the assignment, which overwrites the old budget.
    const bool changed = !(budget == m_budget);
    m_budget = budget;
    // Fed on each pass, even with an equal budget, because rows and height also depend on the
    // number of upcoming tasks, which the budget does not contain.
    if (m_tasksCard) {
        m_tasksCard->setVisibleRowCount(visibleTaskRows());
        m_tasksCard->setExpandedLayout(isTasksExpanded());
        m_tasksCard->setHeight(tasksHeight());
        m_tasksCard->setAvailableHeight(m_availableHeight);
    }
    if (changed) {
        emit layoutChanged();
        updateCalendar();
    }
}

// Joins the flags in the order calendar, media, tasks: calendar and tasks without media give
// "true-false-true".
QString LiveActivitiesViewModel::sectionsKey() const
{
    const LiveVisibleSections s = m_budget.sections;
    return QStringLiteral("%1-%2-%3").arg(s.showsCalendar ? "true" : "false", s.showsMedia ? "true" : "false", s.showsTasks ? "true" : "false");
}

// The budget knows only the sections and the space; the task count is added here, and is 0 without
// a store.
double LiveActivitiesViewModel::tasksHeight() const
{
    const int count = m_taskStore ? int(m_taskStore->list().upcomingTasks().size()) : 0;
    return m_budget.resolvedTasksHeight(count);
}

int LiveActivitiesViewModel::visibleTaskRows() const
{
    const int count = m_taskStore ? int(m_taskStore->list().upcomingTasks().size()) : 0;
    return m_budget.visibleTaskRows(count);
}

// Taken from the budget's sections instead of the live settings, so the step matches the layout
// currently applied.
int LiveActivitiesViewModel::calendarRevealStep() const
{
    return LiveSectionRevealLogic::revealStep(Kind::Calendar, m_budget.sections);
}

int LiveActivitiesViewModel::mediaRevealStep() const
{
    return LiveSectionRevealLogic::revealStep(Kind::Media, m_budget.sections);
}

int LiveActivitiesViewModel::tasksRevealStep() const
{
    return LiveSectionRevealLogic::revealStep(Kind::Tasks, m_budget.sections);
}

// ---- Calendar card ----

void LiveActivitiesViewModel::updateCalendar()
{
    // The defaults of this input describe an unknown permission without events, which is what a
    // missing store shows.
    CalendarLiveCardPresentation::Input input;
    if (m_store) {
        input.status = m_store->calendarPermissionStatus();
        input.current = m_store->currentCalendarEvent();
        input.next = m_store->nextCalendarEvent();
        input.errorMessage = m_store->calendarErrorMessage();
        input.isRequestInFlight = m_store->isCalendarRequestInFlight();
    }
    const auto content = CalendarLiveCardPresentation::content(input);
    // The enums are stored as plain ints; calendarBody() and calendarActionOpensSettings() cast
    // them back, so their conversions rely on the same enums.
    CalendarContent next{int(content.body), content.title, content.subtitle, content.buttonTitle, int(content.action),
                         content.isButtonDisabled, content.usesWarningAccent};
    const QString identity = CalendarLiveCardPresentation::calendarStateIdentity(input);
    const QString nowKey = CalendarLiveCardPresentation::columnIdentity(input.current, true);
    const QString nextKey = CalendarLiveCardPresentation::columnIdentity(input.next, false);
    // Covers the card's own content and keys only. Changes inside a column, such as a new title
    // for the same event or a highlight that starts with time, are announced by that column's own
    // signal.
    const bool changed = identity != m_calendarIdentity || nowKey != m_nowKey || nextKey != m_nextKey || next.body != m_calendarContent.body
                         || next.title != m_calendarContent.title || next.subtitle != m_calendarContent.subtitle
                         || next.buttonTitle != m_calendarContent.buttonTitle || next.action != m_calendarContent.action
                         || next.isButtonDisabled != m_calendarContent.isButtonDisabled || next.usesWarningAccent != m_calendarContent.usesWarningAccent;
    // Counts replacements, not the first fill: going from empty to "unknown" leaves the counter
    // alone, and "unknown" to "empty" adds one.
    if (identity != m_calendarIdentity && !m_calendarIdentity.isEmpty())
        ++m_identitySwaps;
    m_calendarIdentity = identity;
    m_nowKey = nowKey;
    m_nextKey = nextKey;
    m_calendarContent = next;
    // Read once so that both columns are judged at the same instant.
    const QDateTime at = now();
    const UserCalendar calendar = UserCalendar::current();
    m_nowColumn.setValues(CalendarEventColumnValues::make(input.current, CalendarLiveEventRole::current, at, calendar));
    m_nextColumn.setValues(CalendarEventColumnValues::make(input.next, CalendarLiveEventRole::next, at, calendar));
    // The shown events may be different now, so the clock needs their start and end times again.
    updateClockInstants();
    // Emitted after the members and both columns are updated, so a listener reads one consistent
    // state.
    if (changed)
        emit calendarChanged();
}

QString LiveActivitiesViewModel::calendarBody() const
{
    switch (CalendarLiveCardPresentation::Body(m_calendarContent.body)) {
    case CalendarLiveCardPresentation::Body::ClearDay:
        return QStringLiteral("clear");
    case CalendarLiveCardPresentation::Body::Permission:
        return QStringLiteral("permission");
    case CalendarLiveCardPresentation::Body::Events:
        return QStringLiteral("events");
    }
    // Reached only if the stored int matches no enumerator; the clear body is the fallback.
    return QStringLiteral("clear");
}

bool LiveActivitiesViewModel::isCalendarRequestInFlight() const
{
    return m_store && m_store->isCalendarRequestInFlight();
}

bool LiveActivitiesViewModel::calendarActionOpensSettings() const
{
    return CalendarLiveCardPresentation::Action(m_calendarContent.action) == CalendarLiveCardPresentation::Action::OpenSettings;
}

double LiveActivitiesViewModel::calendarColumnHeight() const
{
    return CalendarLiveCardPresentation::columnHeight(calendarHeight(), m_budget.calendarDensity());
}

// Hands the clock the start and end of the shown events and the due dates of the shown tasks. Both
// lists are rebuilt from scratch each time, so an event or task that is gone leaves no instant
// behind. Before appear() there is no clock and nothing to do.
void LiveActivitiesViewModel::updateClockInstants()
{
    if (!m_liveClock)
        return;
    QList<LiveClockPolicy::ShownEvent> events;
    if (m_store) {
        for (const auto& event : {m_store->currentCalendarEvent(), m_store->nextCalendarEvent()})
            if (event)
                events.append({event->startDate, event->endDate});
    }
    QList<QDateTime> dues;
    if (m_tasksCard) {
        // Tasks without an effective due date contribute nothing.
        for (const QuickTask& task : m_tasksCard->shownTasks())
            if (const auto due = task.effectiveDueDate())
                dues.append(*due);
    }
    m_liveClock->setShownInstants(events, dues);
}

QDateTime LiveActivitiesViewModel::now() const
{
    // While the live clock exists its shared instant is used, so texts and highlights across the
    // tab agree; before that the underlying clock answers.
    return m_liveClock ? m_liveClock->now() : clock().now();
}

// ---- Actions ----

void LiveActivitiesViewModel::connectCalendar()
{
    // An injected source replaces the coordinator entirely. The argument true permits asking for
    // access, and the returned future is not waited for. With neither source nor coordinator the
    // call does nothing.
    if (m_services.calendarSource) {
        m_services.calendarSource->refresh(true);
        return;
    }
    if (m_calendarCoordinator)
        m_calendarCoordinator->requestRefresh(true);
}

bool LiveActivitiesViewModel::openEventURL(bool isCurrentColumn)
{
    if (!m_store)
        return false;
    // Read from the store at the time of the call, not from the column's values, so the link
    // belongs to the event the store holds now.
    const auto event = isCurrentColumn ? m_store->currentCalendarEvent() : m_store->nextCalendarEvent();
    // Only links the calendar action allows; anything else opens nothing.
    const auto url = CalendarEventAction::urlToOpen(event);
    if (!url)
        return false;
    UrlOpener& opener = m_services.urlOpener ? *m_services.urlOpener : DesktopUrlOpener::shared();
    return opener.open(*url);
}

// ---- The task detail over the tab ----

std::optional<QUuid> LiveActivitiesViewModel::livePanelSelectedTask() const
{
    // The overlay applies only if the tasks section shows and its layout mode uses a panel-level
    // detail; in other modes a selected task gives no id here.
    if (!m_taskStore || !showsTasks() || !LiveTaskDetailPresentationPolicy::usesPanelLevelOverlay(m_budget.tasksLayoutMode()))
        return std::nullopt;
    const auto task = m_taskStore->browser().liveSelectedTask();
    // A completed or archived task counts as not selected, which is how finishing it inside the
    // detail closes the overlay.
    if (!task || task->isCompleted() || task->isArchived())
        return std::nullopt;
    return task->id;
}

QString LiveActivitiesViewModel::livePanelSelectedTaskID() const
{
    // Gives the id without braces, or an empty string when no overlay is due.
    const auto id = livePanelSelectedTask();
    return id ? id->toString(QUuid::WithoutBraces) : QString();
}

QString LiveActivitiesViewModel::livePanelSelectedTaskTitle() const
{
    const auto id = livePanelSelectedTask();
    if (!id || !m_taskStore)
        return {};
    // The freshest copy of the task.
    const auto task = m_taskStore->list().task(*id);
    return task ? CalendarEventColumnValues::bounded(task->title) : QString();
}

// Opening covers the cards; whenever the detail goes away (its own close, a completion inside it,
// the task archived or removed elsewhere, the tasks section switched off) the cards come back
// after the close's defer. A detail opened during that defer keeps them hidden.
void LiveActivitiesViewModel::onLiveSelectionChanged()
{
    if (!m_shown)
        return;
    const auto selected = livePanelSelectedTask();
    // The same task may still have a new title, so listeners are told although the overlay neither
    // opens nor closes.
    if (selected == m_lastSelectedID) {
        emit detailChanged();
        return;
    }
    // Stored before any signal is emitted, so a nested call sees this selection as already
    // handled.
    m_lastSelectedID = selected;
    if (selected) {
        // Invalidates a pending reveal. Closing task A schedules one for generation 1; opening B
        // before it fires raises the number to 2, so the callback finds a mismatch and leaves the
        // cards hidden.
        ++m_detailGeneration;
        // With tasks as the only section the content is not hidden, so the closing branch below
        // has nothing to bring back.
        if (!sections().isSoloTasks()) {
            m_revealsContent = false;
            m_isDetailDismissing = false;
        }
    } else if (!m_revealsContent) {
        // Runs only when an earlier opening hid the cards; they stay hidden until the deferred job
        // fires.
        m_isDetailDismissing = true;
        const quint64 generation = m_detailGeneration;
        // The transition gives milliseconds and the scheduler takes seconds. The delay depends on
        // the reduced-motion setting at the time of closing.
        const double delay = LiveTaskDetailTransition::listRevealDeferMilliseconds(m_reduceMotion) / 1000.0;
        // The job is kept in m_jobs, which disappear() clears.
        m_jobs.push_back(scheduler().after(delay, this, [this, generation] {
            if (generation != m_detailGeneration)
                return;
            m_revealsContent = true;
            m_isDetailDismissing = false;
            emit detailChanged();
        }));
    }
    emit detailChanged();
}

void LiveActivitiesViewModel::closeLivePanelTaskDetail()
{
    if (!m_taskStore)
        return;
    // Set before the selection is cleared, because that can call onLiveSelectionChanged() directly
    // and its listeners should already see a dismissal in progress.
    m_isDetailDismissing = true;
    m_taskStore->browser().selectLiveTask(std::nullopt);
    emit detailChanged();
}

double LiveActivitiesViewModel::motionPhase() const
{
    // Reads the underlying clock on each call, since the shared now() advances on the live clock's
    // schedule and would make the motion jump.
    return CalendarEventMotionBorderValues::phase(CalendarEventMotionBorderValues::elapsed(clock().now()));
}

double LiveActivitiesViewModel::motionPulse() const
{
    return CalendarEventMotionBorderValues::pulse(CalendarEventMotionBorderValues::elapsed(clock().now()));
}

// Joins the current phase with the tile's geometry. Nothing is cached, so each call returns the
// segment for its own moment, and an empty list when the inset leaves no room.
QList<QPointF> LiveActivitiesViewModel::motionSegment(double width, double height, double cornerRadius, double inset) const
{
    return CalendarEventMotionBorderValues::segmentPolyline(QSizeF(width, height), cornerRadius, inset, motionPhase());
}

double LiveActivitiesViewModel::artworkGlowPulse() const
{
    return ArtworkPlaybackGlowValues::pulse(clock().now());
}

// Gives the wait in milliseconds until the glow's next step, measured from the same clock as
// artworkGlowPulse().
int LiveActivitiesViewModel::artworkGlowNextTickMs() const
{
    return ArtworkPlaybackGlowTexture::msUntilNextStep(ArtworkPlaybackGlowValues::secondsSinceReference(clock().now()));
}
