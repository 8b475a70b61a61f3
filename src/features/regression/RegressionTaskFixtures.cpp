/*
 * Carries out the bridge's task commands by driving the task store, the settings and the panel
 * controller into a known state. connect() ties each command to a method, which sets up tasks,
 * composer, browser and panel as far as it needs them and then publishes. The two probe results
 * stay in this object between commands, and the provider registered in connect() copies them into
 * the snapshots. Two paths differ: the reminder is handed to a callback that does the publishing,
 * and the detail phases of the completed history publish from a delayed step.
 */
#include "RegressionTaskFixtures.h"

#include "RegressionBridge.h"
#include "RegressionTaskFixtureData.h"
#include "RegressionTaskHooks.h"
#include "core/PanelKeyEvent.h"
#include "core/SettingsStore.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/NotchPanelModel.h"
#include "features/notch/PanelWait.h"
#include "features/tasks/QuickTaskStore.h"
#include "features/tasks/QuickTaskTextPolicy.h"
#include "features/tasks/TasksKeyboardAction.h"
#include "platform/Clock.h"

namespace {
using Data = RegressionTaskFixtureData;

// The probe fields of the snapshot.
class ProbeSnapshotProvider final : public RegressionSnapshotProvider {
public:
    explicit ProbeSnapshotProvider(const RegressionTaskFixtures& fixtures)
        : m_fixtures(&fixtures)
    {
    }
    void fill(RegressionSnapshot& snapshot, const RegressionPublishContext&) const override
    {
        // The guarded pointer reads null once the fixtures object is destroyed; the probe fields
        // then keep what the snapshot already holds.
        if (!m_fixtures)
            return;
        snapshot.createComposerPassesDeleteKey = m_fixtures->createComposerPassesDeleteKey();
        snapshot.createComposerPassesSnoozeKey = m_fixtures->createComposerPassesSnoozeKey();
    }

private:
    QPointer<const RegressionTaskFixtures> m_fixtures;
};

// Tells the actions that move focus to a composer field from the rest, such as Submit.
// regressionApplyCreateComposerKeyboardAction() hands these to the composer state as well.
bool isFocusAction(TaskCreateComposerKeyboardAction action)
{
    using A = TaskCreateComposerKeyboardAction;
    return action == A::FocusTitle || action == A::FocusNotes || action == A::FocusDue || action == A::FocusCustomDate
           || action == A::FocusCustomTime;
}
}

RegressionTaskFixtures::RegressionTaskFixtures(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

void RegressionTaskFixtures::connect(RegressionBridge& bridge)
{
    bridge.addSnapshotProvider(std::make_unique<ProbeSnapshotProvider>(*this));
    // Every step publishes by itself (the detail phases of the completed history later), so the
    // channel leaves the snapshot as the step wrote it.
    QPointer<RegressionTaskFixtures> self(this);
    // Wraps a method as a command handler. The stored handler captures only the guarded pointer
    // and the method, so a command that arrives after this object is destroyed does nothing; the
    // reference to the bridge is used only while connect() runs.
    auto on = [&bridge, self](RegressionCommand command, std::function<void(RegressionTaskFixtures&, const RegressionCommandParameters&)> run) {
        bridge.setCommandHandler(command, [self, run](const RegressionCommandParameters& parameters) {
            if (self)
                run(*self, parameters);
            return RegressionCommandOutcome::LeaveSnapshot;
        });
    };
    using C = RegressionCommand;
    on(C::PresentTaskReminder, [](RegressionTaskFixtures& f, const auto&) { f.presentRegressionTaskReminder(); });
    on(C::PrepareTaskCreateComposerRegression, [](RegressionTaskFixtures& f, const RegressionCommandParameters& p) {
        // The default stands in only for a missing title. A title that is sent but empty stays
        // empty.
        f.prepareRegressionTaskCreateComposer(p.draftTitle.value_or(QString::fromLatin1(Data::defaultComposerTitle)));
    });
    // The raw value is parsed before anything else: with a missing action, or one that does not
    // resolve, the handler returns with nothing changed and nothing published.
    bridge.setCommandHandler(C::ApplyCreateComposerKeyboardAction, [self](const RegressionCommandParameters& p) {
        const auto action = p.keyboardAction ? TaskCreateComposerKeyboardActions::fromRawValue(*p.keyboardAction) : std::nullopt;
        if (!self || !action)
            return RegressionCommandOutcome::LeaveSnapshot;
        self->regressionApplyCreateComposerKeyboardAction(*action);
        return RegressionCommandOutcome::LeaveSnapshot;
    });
    on(C::SubmitTaskCreateComposerRegression, [](RegressionTaskFixtures& f, const auto&) { f.regressionSubmitTaskCreateComposer(); });
    on(C::TypeCreateComposerTextRegression, [](RegressionTaskFixtures& f, const RegressionCommandParameters& p) {
        f.regressionTypeCreateComposerText(p.draftTitle.value_or(QString()));
    });
    on(C::PressDeleteInCreateComposerRegression, [](RegressionTaskFixtures& f, const auto&) { f.regressionPressDeleteInCreateComposer(); });
    on(C::ProbeCreateComposerTypingPassthroughRegression,
       [](RegressionTaskFixtures& f, const auto&) { f.regressionProbeCreateComposerTypingPassthrough(); });
    on(C::OpenTasksTabRegression, [](RegressionTaskFixtures& f, const auto&) { f.openRegressionTasksTab(); });
    on(C::PrepareCompletedHistoryRegression, [](RegressionTaskFixtures& f, const RegressionCommandParameters& p) {
        // The phase travels in the mediaRevealPhase parameter. "list" is no special name to
        // completedHistory(), so it gives the default list without a selection.
        f.prepareRegressionCompletedHistory(p.mediaRevealPhase.value_or(QStringLiteral("list")));
    });
    on(C::PrepareTaskHandoffListRegression, [](RegressionTaskFixtures& f, const auto&) { f.prepareRegressionTaskHandoffList(); });
    on(C::PrepareTasksKeyboardSearchRegression, [](RegressionTaskFixtures& f, const RegressionCommandParameters& p) {
        f.prepareRegressionTasksKeyboardSearch(p.mediaRevealPhase.value_or(QStringLiteral("list")));
    });
    // Without a delta the selection is moved by 0, and the snapshot is still published.
    on(C::MoveTasksSelectionRegression,
       [](RegressionTaskFixtures& f, const RegressionCommandParameters& p) { f.regressionMoveTasksSelection(p.moveDelta.value_or(0)); });
}

void RegressionTaskFixtures::publish()
{
    // The callback is optional; without it a step changes the state and reports nothing.
    if (m_deps.publish)
        m_deps.publish();
}

// An expanded panel is normally left as it is. With NotExpandedOrDismissing it is presented again
// if the browser reports it as dismissing, since its state can still read Expanded while it is on
// its way out.
void RegressionTaskFixtures::presentIfNeeded(PresentWhen when)
{
    const bool expanded = m_deps.controller.model()->state() == PanelState::Expanded;
    const bool dismissing = when == PresentWhen::NotExpandedOrDismissing && m_deps.store.browser().isPanelDismissing();
    if (!expanded || dismissing)
        m_deps.controller.present(PanelPresentationReason::Explicit);
}

void RegressionTaskFixtures::presentRegressionTaskReminder()
{
    // The reminder pill publishes by itself; the task never enters the store.
    if (m_deps.presentReminder)
        m_deps.presentReminder(Data::reminderTask(m_deps.clock.now()));
}

void RegressionTaskFixtures::prepareRegressionTaskCreateComposer(const QString& draftTitle)
{
    QuickTaskComposerState& composer = m_deps.store.composer();
    // The list is emptied as well as the composer. The typing probe builds on this: after calling
    // this method it finds no task and puts in its own.
    RegressionTaskHooks::assignTasks(m_deps.store, {});
    // The reset comes before the draft and the open flag, which are set on top of the cleared
    // composer.
    composer.resetCreateComposerState();
    composer.syncCreateComposerDraft(QuickTaskTextPolicy::clampedTitleInput(draftTitle), QString());
    composer.setTaskCreateOpen(true);
    m_deps.store.browser().setDetailVisible(true);
    presentIfNeeded(PresentWhen::NotExpandedOrDismissing);
    m_deps.controller.selectContentMode(PanelContentMode::forTab(PanelTab::Tasks), false, true, true);
    // The composer takes real keyboard focus, as when the user opens it.
    m_deps.controller.configureFocusMode(true);
    m_deps.controller.promotePanelToKeyWindow(false);
    publish();
}

// The controller applies the action without a view. A focus action is also left with the composer
// state as a request, while Submit, for example, goes through the controller alone.
void RegressionTaskFixtures::regressionApplyCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction action)
{
    m_deps.controller.applyCreateComposerKeyboardActionWithoutView(action);
    if (isFocusAction(action))
        m_deps.store.composer().requestCreateComposerKeyboardAction(action);
    publish();
}

void RegressionTaskFixtures::regressionSubmitTaskCreateComposer()
{
    // Takes the same path as the Submit keyboard action, which already publishes, so a publish
    // here would be a second one.
    regressionApplyCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::Submit);
}

void RegressionTaskFixtures::regressionTypeCreateComposerText(const QString& text)
{
    QuickTaskComposerState& composer = m_deps.store.composer();
    // With the composer closed the text is dropped, but the snapshot is still published.
    if (composer.isTaskCreateOpen()) {
        // The text replaces the draft title and is not appended to it. The call takes title and
        // notes together, so the present notes are passed back to keep them.
        composer.syncCreateComposerDraft(QuickTaskTextPolicy::clampedTitleInput(text), composer.createComposerDraftNotes());
        // While a confirmation title is set, the draft changes but the focus is not requested.
        if (!composer.createComposerConfirmationTitle())
            composer.requestCreateComposerTitleFocus();
    }
    publish();
}

void RegressionTaskFixtures::regressionPressDeleteInCreateComposer()
{
    QuickTaskComposerState& composer = m_deps.store.composer();
    // With no open composer there is nothing to press Delete in: the last probe result stays as it
    // was and is published again.
    if (!composer.isTaskCreateOpen()) {
        publish();
        return;
    }
    const QuickTaskBrowserState& browser = m_deps.store.browser();
    const int countBefore = m_deps.store.list().taskCount();
    TasksKeyboardAction::State state;
    state.isSearchFocused = browser.isSearchFocused();
    // A query that remains after the search field has lost focus still counts as an active search.
    state.isSearchActive = state.isSearchFocused || !browser.searchQuery().isEmpty();
    state.canNavigateList = browser.isTasksListSurfaceActive();
    state.isDetailVisible = browser.isTaskDetailOpen();
    state.isCreateVisible = composer.isTaskCreateOpen();
    state.completeShortcut = m_deps.settings.completeTaskShortcutKey();
    state.snoozeShortcut = m_deps.settings.snoozeTaskShortcutKey();
    state.hasActionableTask = browser.hasActionableTaskForKeyboardShortcuts();
    state.isTextEditing = m_deps.controller.isTasksTextFieldEditing();
    // The key is only resolved, and the resulting action is not carried out. A Delete the list
    // would take is recorded as not passed, and tasks and draft stay unchanged.
    const auto taken = TasksKeyboardAction::resolve(quint16(PanelKeyCode::Delete), Qt::NoModifier, state);
    if (taken) {
        m_passesDeleteKey = false;
        publish();
        return;
    }
    m_passesDeleteKey = m_deps.store.list().taskCount() == countBefore;
    QString title = composer.createComposerDraftTitle();
    if (!title.isEmpty()) {
        // Acts like a backspace at the end of the title: "Typing probe" becomes "Typing prob".
        // With an empty title the draft is left alone.
        title.chop(1);
        composer.syncCreateComposerDraft(title, composer.createComposerDraftNotes());
    }
    publish();
}

void RegressionTaskFixtures::regressionProbeCreateComposerTypingPassthrough()
{
    QuickTaskComposerState& composer = m_deps.store.composer();
    if (!composer.isTaskCreateOpen()) {
        // The draft is copied before the call below resets the composer, so a title left in a
        // closed composer is kept. That call also publishes, so this path publishes twice.
        const QString draft = composer.createComposerDraftTitle();
        prepareRegressionTaskCreateComposer(draft.isEmpty() ? QString::fromLatin1(Data::typingProbeTitle) : draft);
    }
    // The list needs a task a key could act on. Without one, hasActionableTask would be false and
    // both probes would pass whatever the shortcuts are.
    if (m_deps.store.list().taskCount() == 0) {
        RegressionTaskHooks::assignTasks(m_deps.store, {Data::typingTask(m_deps.clock.now())});
        m_deps.store.browser().ensureSelectionIsVisible();
    }
    // No key is pressed here; both results follow from these inputs. With no text editing, no
    // search focus, an actionable task and neither shortcut set to S, Delete does not pass and S
    // does.
    RegressionComposerKeyProbe::Inputs inputs;
    inputs.isTextEditing = m_deps.controller.isTasksTextFieldEditing();
    inputs.isSearchFocused = m_deps.store.browser().isSearchFocused();
    inputs.hasActionableTask = m_deps.store.browser().hasActionableTaskForKeyboardShortcuts();
    inputs.completeShortcut = m_deps.settings.completeTaskShortcutKey();
    inputs.snoozeShortcut = m_deps.settings.snoozeTaskShortcutKey();
    m_passesDeleteKey = RegressionComposerKeyProbe::deletePasses(inputs);
    m_passesSnoozeKey = RegressionComposerKeyProbe::snoozeLetterPasses(inputs);
    publish();
}

void RegressionTaskFixtures::openRegressionTasksTab()
{
    // An expanded panel switches tab as if it were chosen in the panel. Otherwise the panel is
    // presented first and the content mode is set afterwards.
    if (m_deps.controller.model()->state() == PanelState::Expanded) {
        m_deps.controller.selectTabFromPanel(PanelTab::Tasks);
    } else {
        m_deps.controller.present(PanelPresentationReason::Explicit);
        m_deps.controller.selectContentMode(PanelContentMode::forTab(PanelTab::Tasks), false, false, true);
    }
    publish();
}

void RegressionTaskFixtures::prepareRegressionCompletedHistory(const QString& phase)
{
    QuickTaskStore& store = m_deps.store;
    // The clock is read once, so all the times in the fixture relate to the same instant. The
    // store's calendar supplies the time zone for the first task's due time.
    const Data::CompletedHistory fixture = Data::completedHistory(phase, m_deps.clock.now(), store.list().calendar());
    m_deps.settings.setQuickTasksEnabled(true);
    {
        // The list, the search and the filter change in turn: the rows follow once.
        const QuickTaskListModel::Hold rows(store.listModel());
        RegressionTaskHooks::loadTasks(store, fixture.tasks);
        store.browser().setSearchQuery(QString());
        store.composer().setTaskCreateOpen(false);
        store.browser().setDetailVisible(false);
        store.browser().setTaskDetailOpen(false);
        // Comes after the search, the composer and the detail are cleared. The selection is empty
        // in a list phase and names the task to select in a detail phase.
        RegressionTaskHooks::prepareCompletedFilter(store, fixture.selection);
    }
    presentIfNeeded(PresentWhen::NotExpanded);
    m_deps.controller.selectContentMode(PanelContentMode::forTab(PanelTab::Tasks), false, false, !fixture.isDetailPhase);
    // Dereferencing the selection is valid here because completedHistory() sets the flag from
    // selection.has_value().
    if (fixture.isDetailPhase)
        RegressionTaskHooks::prepareDetailOpen(store, *fixture.selection);
    else
        store.browser().requestCloseDetail();
    // completedHistory() has no case for "search", so this phase has the default list and no
    // detail. The query is a word that occurs in none of the fixture's titles or notes.
    if (phase == QLatin1String("search")) {
        store.browser().setSearchQuery(QStringLiteral("nothing"));
        store.browser().ensureSelectionIsVisible();
    }
    // A list phase is complete now. A detail phase goes on without publishing, so its snapshot
    // comes only from the delayed step below.
    if (!fixture.isDetailPhase) {
        publish();
        return;
    }
    // The detail opens once more when the tab has settled; later commands leave this step be.
    QPointer<NotchPanelController> panel(&m_deps.controller);
    QPointer<QuickTaskStore> tasks(&store);
    // Copied for the delayed step, because the fixture is a local that is gone by then. The copy
    // carries the id of the task loaded above; building the fixture again would give a different
    // one.
    const QuickTask selection = *fixture.selection;
    PanelWait::detached(m_deps.scheduler, Data::completedHistoryDetailDelay, this, [this, panel, tasks, selection] {
        // The panel or the store may have been destroyed during the delay; the step then ends
        // without publishing.
        if (!panel || !tasks)
            return;
        RegressionTaskHooks::prepareDetailOpen(*tasks, selection);
        publish();
    });
}

void RegressionTaskFixtures::prepareRegressionTaskHandoffList()
{
    m_deps.settings.setQuickTasksEnabled(true);
    m_deps.settings.setShowUpcomingTasksInLive(true);
    // The four tasks are 45 minutes overdue and due in 35 minutes, 5 hours and 6 hours. Sending
    // the command again gives the same ids with times counted from the new now.
    RegressionTaskHooks::assignTasks(m_deps.store, Data::handoffTasks(m_deps.clock.now()));
    presentIfNeeded(PresentWhen::NotExpanded);
    m_deps.controller.selectContentMode(PanelContentMode::forTab(PanelTab::Live), false, true, true);
    publish();
}

// Each phase goes through the same reset of list, filter, search, composer and detail before its
// own step is added, so a phase does not need another one to have run before it.
void RegressionTaskFixtures::prepareRegressionTasksKeyboardSearch(const QString& phase)
{
    QuickTaskStore& store = m_deps.store;
    QuickTaskBrowserState& browser = store.browser();
    m_deps.settings.setQuickTasksEnabled(true);
    {
        // The list, the filter, the search and the phase's step change in turn: the rows follow
        // once, from the last phase's rows to this one's. (The view's own steps after a showing
        // and a selection read the rows a turn later, once they are in step.)
        const QuickTaskListModel::Hold rows(store.listModel());
        RegressionTaskHooks::loadTasks(store, Data::keyboardSearchTasks(m_deps.clock.now()));
        browser.setFilter(QuickTaskFilter::Upcoming);
        store.composer().setTaskCreateOpen(false);
        browser.setDetailVisible(false);
        browser.setTaskDetailOpen(false);
        browser.setTasksListSurfaceActive(true);
        browser.setSearchQuery(QString());
        browser.setSearchFocused(false);
        // Has to follow the filter and the query, since they decide which tasks are visible.
        browser.ensureSelectionIsVisible();
        presentIfNeeded(PresentWhen::NotExpandedOrDismissing);
        m_deps.controller.selectContentMode(PanelContentMode::forTab(PanelTab::Tasks), false, false, true);
        m_deps.controller.activateTasksListNavigation();

        using Step = Data::KeyboardSearchStep;
        switch (Data::keyboardSearchStep(phase)) {
        case Step::SearchFocused:
            browser.requestSearchFocus();
            break;
        case Step::SearchQuery:
            // Of the four titles only "Regression due soon task" contains "due".
            browser.setSearchQuery(QStringLiteral("due"));
            browser.requestSearchFocus();
            break;
        case Step::SearchTyping:
            // All four titles contain a "g", as each begins with "Regression".
            browser.setSearchQuery(QStringLiteral("g"));
            browser.requestSearchFocus();
            break;
        case Step::SpaceCompleteMid:
            // The completion is requested and not awaited, so the publish below does not wait for
            // its animation.
            browser.requestAnimatedCompleteSelectedTask();
            break;
        case Step::SelectionDown:
            // One step on from the selection that ensureSelectionIsVisible() left above.
            browser.moveSelection(1);
            break;
        case Step::SearchDismissed:
            // The query, the focus and the list surface are put in place first, so that the
            // dismissals have a search to act on.
            browser.setSearchQuery(QStringLiteral("due"));
            browser.setSearchFocused(true);
            browser.setTasksListSurfaceActive(true);
            browser.dismissSearchInteraction();
            browser.dismissSearchInteraction();
            break;
        case Step::None:
            break;
        }
    }
    // Stands after the block that holds the rows, so the snapshot is taken once they have caught
    // up with the phase.
    publish();
}

void RegressionTaskFixtures::regressionMoveTasksSelection(int delta)
{
    m_deps.store.browser().moveSelection(delta);
    publish();
}
