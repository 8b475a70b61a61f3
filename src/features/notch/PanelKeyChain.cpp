/*
 * Filters the application's key events and turns presses into actions on the island. A press is
 * offered to the create composer, then to the Tasks tab, then to command mode, which asks the
 * clipboard handler before its own shortcuts. Qt may announce a press as a ShortcutOverride before
 * the KeyPress itself; the chain acts on the first one and uses a stamp to swallow the second.
 * While a text field is still waiting for focus, presses are copied into a queue and later sent
 * through the same filter again. Nothing is filtered until install has run.
 */
#include "PanelKeyChain.h"

#include "FocusedCommandKeyPolicy.h"
#include "NotchPanelController.h"
#include "NotchPanelNeighbours.h"
#include "PanelMotionGuard.h"
#include "core/SettingsStore.h"
#include "features/clipboard/store/ClipboardKeyboardAction.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "features/tasks/QuickTaskCalendar.h"
#include "features/tasks/QuickTaskSnoozeConfiguration.h"
#include "features/tasks/QuickTaskStore.h"
#include "features/tasks/TaskCreateComposerKeyboardPolicy.h"
#include "features/tasks/TasksKeyboardAction.h"
#include "platform/ApplicationPopupWatch.h"
#include "platform/Clock.h"
#include "platform/PanelWindow.h"
#include "platform/TextEditingFocus.h"
#include "utilities/Logger.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

namespace {
const Logger& log()
{
    static const Logger logger("PanelKeyChain");
    return logger;
}

bool isArrow(quint16 code)
{
    return code == PanelKeyCode::LeftArrow || code == PanelKeyCode::RightArrow || code == PanelKeyCode::DownArrow
           || code == PanelKeyCode::UpArrow;
}
} // namespace

PanelKeyChain::PanelKeyChain(Dependencies dependencies, NotchPanelController& controller, PanelWindow& window,
                             const NotchPanelNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_deps(dependencies)
    , m_controller(controller)
    , m_window(window)
    , m_neighbours(neighbours)
{
}

PanelKeyChain::~PanelKeyChain()
{
    remove();
}

void PanelKeyChain::install()
{
    // Without an application object the flag stays false, so a later call can still install the
    // filter. A second call must do nothing, because Qt would move an already installed filter to
    // the front of the order.
    if (m_installed || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_installed = true;
}

void PanelKeyChain::remove()
{
    if (!m_installed)
        return;
    // The application object may already be gone during shutdown; the flag is lowered either way.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_installed = false;
}

// --- The filter ------------------------------------------------------------------------------------

PanelKeyChain::PressStamp PanelKeyChain::stampOf(const QKeyEvent& event)
{
    // These four values together identify one keystroke across its ShortcutOverride and its
    // KeyPress. A repeat of the same key with a later timestamp gives a different stamp and is
    // handled as a new press.
    return {event.timestamp(), event.key(), event.nativeScanCode(), event.modifiers()};
}

bool PanelKeyChain::isAimedAtIsland(QObject* watched) const
{
    QWindow* island = m_window.captureWindow();
    if (!island)
        return true;
    // An event delivered to a window is judged by that window. One delivered to another object, as
    // an override can be, is judged by the window that has the focus. If there is no island window
    // or no focused window to compare with, the press counts as the island's.
    if (watched && watched->isWindowType())
        return watched == island;
    QWindow* focused = QGuiApplication::focusWindow();
    return !focused || focused == island;
}

bool PanelKeyChain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease) {
        // The keystroke is over, so its stamp must not swallow a later press. Releases themselves
        // always go through.
        m_takenAtOverride.reset();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    // A press travels from its window down to the focused item; it is the chain's at the window.
    if (type == QEvent::KeyPress && !watched->isWindowType())
        return false;
    // An open menu (a picker's options) has the keyboard: its arrows, Return and Escape are its own.
    if (ApplicationPopupWatch::isAnyOpen())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const PressStamp stamp = stampOf(*key);
    // The stamp is used up by the next KeyPress whether it matches or not, so it can swallow one
    // press at most.
    if (type == QEvent::KeyPress && m_takenAtOverride) {
        const bool same = *m_takenAtOverride == stamp;
        m_takenAtOverride.reset();
        if (same)
            return true; // acted on at its ShortcutOverride
    }
    if (type == QEvent::ShortcutOverride && m_takenAtOverride == stamp)
        return true; // the same override again (delivered to another object)
    // Typed while the composer's text field is still on its way: kept for the field.
    // A hold that ran out is not started again for the same wait: the presses go through.
    if (!composerAwaitsTextFocus())
        m_composerHoldSpent = false;
    else if (!m_holding && !m_composerHoldSpent && m_window.isVisible() && isAimedAtIsland(watched))
        holdKeysUntilTextFocus(HoldReason::Composer);
    // Queuing comes before the handlers, so a letter meant for the coming text field cannot
    // trigger a shortcut on its way.
    if (m_holding && isAimedAtIsland(watched)) {
        // Typed right after "/" or the composer's opening: kept for the text field (see
        // holdKeysUntilTextFocus).
        QObject* receiver = watched->isWindowType() ? watched : static_cast<QObject*>(QGuiApplication::focusWindow());
        // Qt owns the event only for the length of this delivery, so a copy is kept. It is a
        // KeyPress even when made from an override, because it will be sent as the press itself.
        m_held.push_back({receiver,
                          std::make_unique<QKeyEvent>(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(),
                                                      key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                                      key->isAutoRepeat(), key->count(), key->device())});
        // The constructor takes no timestamp, yet the stamp includes it; without this line the
        // copy would no longer carry the time of the real press.
        m_held.back().event->setTimestamp(key->timestamp());
        if (type == QEvent::ShortcutOverride) {
            m_takenAtOverride = stamp;
            key->accept();
        }
        if (int(m_held.size()) >= keyHoldLimitPresses)
            releaseHeldKeys();
        return true;
    }
    if (!m_window.isVisible())
        return false;
    const PanelKeyEvent panelKey = PanelKeyEvent::from(*key);
    // From here on a press no handler wants returns false and reaches its window as usual.
    const bool handled = handleKeyDown(panelKey, isAimedAtIsland(watched));
    if (!handled)
        return false;
    emit m_controller.keyHandled();
    // Key codes and repeat flags only, for latency measurements; never the text typed.
    if (log().category().isDebugEnabled())
        log().debug(QStringLiteral("Key handled %1%2").arg(panelKey.code()).arg(panelKey.isAutoRepeat ? QStringLiteral(" (repeat)") : QString()));
    if (type == QEvent::ShortcutOverride) {
        // Accepted: no shortcut fires, the press itself follows and is consumed above.
        m_takenAtOverride = stamp;
        key->accept();
    }
    return true;
}

bool PanelKeyChain::handleKeyDown(const PanelKeyEvent& event, bool aimedAtIsland)
{
    // An in-island confirmation (the Tasks tab's delete dialog) has every key; Escape is its
    // Cancel.
    if (aimedAtIsland && m_window.focusTakesAllKeys())
        return false;
    // The composer has to come before the Tasks handler: an open composer counts there as text
    // editing, which gives up every key but Escape.
    if (handleCreateComposerKeyDown(event))
        return true;
    if (handleTasksKeyDown(event))
        return true;
    return handleFocusedKeyDown(event, aimedAtIsland);
}

// --- Composer and Tasks keys ---------------------------------------------------------------------

bool PanelKeyChain::handleCreateComposerKeyDown(const PanelKeyEvent& event)
{
    QuickTaskStore* store = m_neighbours.taskStore;
    if (!store)
        return false;
    QuickTaskComposerState& composer = store->composer();
    // While the composer shows a confirmation, its keys are not taken here and go on to the
    // handlers after it.
    if (!composer.isTaskCreateOpen() || composer.createComposerConfirmationTitle())
        return false;
    if (!TaskCreateComposerKeyboardPolicy::shouldInterceptKey(event, composer.createComposerFocus()))
        return false;
    // The title's validity and the due preset are read at the moment of the press, so the same key
    // can resolve to another action as the form changes. No action leaves the key to the next
    // handler.
    const auto action = TaskCreateComposerKeyboardPolicy::resolve(
        event, composer.createComposerFocus(), composer.hasValidCreateComposerTitle(), composer.createComposerDuePreset());
    if (!action)
        return false;
    composer.requestCreateComposerKeyboardAction(*action);
    m_controller.refreshRegressionSnapshot();
    return true;
}

bool PanelKeyChain::handleTasksKeyDown(const PanelKeyEvent& event)
{
    const NotchPanelModel& model = *m_controller.model();
    if (!(model.contentMode() == PanelContentMode::forTab(PanelTab::Tasks)))
        return false;
    if (!PanelMotionGuard::activePanelFrameAvailable(m_window.isVisible(), model.state()))
        return false;
    // A guarded pointer, because clearing the focus below can run other code; the store is checked
    // again after it.
    QPointer<QuickTaskStore> store = m_neighbours.taskStore;
    if (!store)
        return false;
    QuickTaskBrowserState& browser = store->browser();
    // Taken before the focus is cleared below, so it tells what the user was doing when the key
    // went down.
    const bool isTextEditing = isTasksTextFieldEditing();
    const quint16 code = event.code();
    // While text is being edited only Escape gets past this block. With a query of "abc" it ends
    // the search and stops here; with no search focused or filled in, it goes on to be resolved
    // below, where it can close the composer or the detail.
    if (isTextEditing) {
        if (code != PanelKeyCode::Escape)
            return false;
        if (browser.isSearchFocused() || !browser.searchQuery().isEmpty()) {
            browser.dismissSearchInteraction();
            return true;
        }
    }
    // List keys and "/" first take the focus out of a leftover text field. As the block above has
    // returned for editing, this does not interrupt typing.
    const bool listKey = TasksKeyboardAction::allowsUnmodifiedListNavigation(event);
    if (listKey || code == PanelKeyCode::Slash)
        clearTransientTextFocusForListNavigation();
    if (!store)
        return false;
    // The list gets the first try at a navigation key. If it does not apply the key, the general
    // resolution below still sees it.
    if (browser.isTasksListSurfaceActive() && listKey && browser.applyListKeyboardNavigation(code)) {
        m_controller.refreshRegressionSnapshot();
        return true;
    }

    // The search and list flags are read only now, after the focus was cleared, so the resolution
    // works with the current surface rather than the one before the key.
    TasksKeyboardAction::State state;
    state.isSearchFocused = browser.isSearchFocused();
    state.isSearchActive = state.isSearchFocused || !browser.searchQuery().isEmpty();
    state.canNavigateList = browser.isTasksListSurfaceActive();
    state.isDetailVisible = browser.isTaskDetailOpen();
    state.isCreateVisible = store->composer().isTaskCreateOpen();
    state.completeShortcut = m_deps.settings.completeTaskShortcutKey();
    state.snoozeShortcut = m_deps.settings.snoozeTaskShortcutKey();
    state.hasActionableTask = browser.hasActionableTaskForKeyboardShortcuts();
    state.isTextEditing = isTextEditing;
    const auto action = TasksKeyboardAction::resolve(event, state);
    if (!action)
        return false;
    using Kind = TasksKeyboardAction::Kind;
    switch (action->kind) {
    case Kind::DismissSearch:
        browser.dismissSearchInteraction();
        break;
    case Kind::CloseDetail:
        browser.requestCloseDetail();
        break;
    case Kind::CloseCreate:
        store->composer().requestCloseCreate();
        break;
    case Kind::FocusSearch:
        browser.requestSearchFocus();
        // The field gets the focus a little later. If the user types "/re" quickly, "r" and "e"
        // wait in the queue instead of acting as shortcuts.
        holdKeysUntilTextFocus();
        break;
    case Kind::OpenDetail:
        browser.requestOpenSelectedTaskDetail();
        break;
    case Kind::Complete:
        browser.requestAnimatedCompleteSelectedTask();
        break;
    case Kind::MoveFilter:
        browser.moveFilter(action->delta);
        break;
    case Kind::MoveSelection:
        browser.moveSelection(action->delta);
        break;
    case Kind::SelectFilter:
        browser.selectFilter(action->filter);
        break;
    case Kind::Delete:
        browser.requestDeleteSelectedTask();
        break;
    // Without a task or a resulting date nothing is snoozed and the key counts as unhandled, so
    // command mode may still use it. The date is worked out from the clock at the press, not from
    // the task's own due date.
    case Kind::Snooze: {
        const std::optional<QuickTask> task = browser.taskForKeyboardShortcuts();
        if (!task)
            return false;
        const QuickTaskSnoozeOption option = QuickTaskSnoozeConfiguration::resolvedDefaultSnoozeOption(m_deps.settings);
        const std::optional<QDateTime> until =
            QuickTaskSnoozeOptions::date(option, m_deps.clock.now(), QuickTaskCalendar::current());
        if (!until)
            return false;
        store->list().snooze(*task, *until);
        break;
    }
    }
    // The regression channel's snapshot shows the selection, filter and search the key changed.
    m_controller.refreshRegressionSnapshot();
    return true;
}

// --- Command-mode keys ------------------------------------------------------------------------------

bool PanelKeyChain::handleFocusedKeyDown(const PanelKeyEvent& event, bool aimedAtIsland)
{
    const NotchPanelModel& model = *m_controller.model();
    if (!model.isCommandModeActive())
        return false;
    // A quick-add session keeps its keys, Escape included, away from all that follows.
    if (m_controller.hasActiveQuickAddSession())
        return false;
    const quint16 code = event.code();
    // Closing the help is the first layer of Escape: with the help open, the island and a
    // clipboard preview stay as they are, and only the next Escape reaches them.
    if (model.showsShortcutHelp() && code == PanelKeyCode::Escape) {
        m_controller.hideShortcutHelp(true);
        return true;
    }
    // Typing into a text field of another of our windows (the settings window) never switches,
    // copies, pins or deletes anything in the island.
    if (!aimedAtIsland && TextEditingFocus::focusedWindowEditsText())
        return false;
    // Comes before the general Escape, since on the Clipboard tab Escape first closes a preview or
    // clears the search. It also comes before the text field check, so clipboard keys can be
    // resolved while its search has the focus.
    if (handleClipboardKeyDown(event))
        return true;
    // Placed above the text field check, so Escape dismisses the island even while one of its
    // fields is being edited.
    if (code == PanelKeyCode::Escape) {
        m_controller.dismissExplicitly(PanelDismissalContext::RestorePreviousApplication);
        return true;
    }
    // The shortcuts below can be plain characters, which belong to the field while one is focused.
    if (m_window.hasTextEditingFocus())
        return false;
    const std::optional<QString> name = PanelKeyEvent::keyName(code);
    if (!name)
        return false;
    const std::optional<ShortcutAction> action = FocusedCommandKeyPolicy::focusedCommandAction(*name, m_deps.settings);
    if (!action)
        return false;
    // The help is closed before the switch so that it does not cover the new content. Settings and
    // mirror pass false for updateLastActiveTab, while a real tab passes true.
    const auto openContent = [this](const PanelContentMode& mode, bool updateLastActiveTab) {
        m_controller.hideShortcutHelp(true);
        m_controller.selectContentMode(mode, updateLastActiveTab, true, true);
        m_controller.graduateCommandStrip(true);
    };
    switch (action->kind) {
    case ShortcutAction::Kind::OpenTab:
        openContent(PanelContentMode::forTab(action->tab), true);
        return true;
    case ShortcutAction::Kind::OpenSettings:
        openContent(PanelContentMode::settings(), false);
        return true;
    case ShortcutAction::Kind::OpenMirror:
        openContent(PanelContentMode::mirror(), false);
        return true;
    case ShortcutAction::Kind::ShowShortcutHelp:
        // Passes false, unlike the other actions, so no guide tip is asked for just as the help
        // sheet comes or goes.
        m_controller.graduateCommandStrip(false);
        if (model.showsShortcutHelp())
            m_controller.hideShortcutHelp(true);
        else
            m_controller.presentShortcutHelp();
        return true;
    // These actions do nothing in this chain; the key is reported as unhandled and travels on.
    case ShortcutAction::Kind::PresentCommandSession:
    case ShortcutAction::Kind::Toggle:
    case ShortcutAction::Kind::QuickAddTask:
    case ShortcutAction::Kind::Dismiss:
        return false;
    }
    return false;
}

// --- Clipboard keys --------------------------------------------------------------------------------

bool PanelKeyChain::handleClipboardKeyDown(const PanelKeyEvent& event)
{
    if (!(m_controller.model()->contentMode() == PanelContentMode::forTab(PanelTab::Clipboard)))
        return false;
    QPointer<ClipboardStore> store = m_neighbours.clipboardStore;
    if (!store)
        return false;
    // Read once, before an action can open or close the preview, so the whole method judges the
    // key by the same situation.
    const bool previewOpen = store->previewedItemID().has_value();
    const bool arrow = isArrow(event.code());
    // Has to run before the resolution, which reads the search flag: an arrow then moves the
    // selection instead of the cursor in the search field. With a preview open the focus is left
    // alone.
    if (!previewOpen && arrow)
        clearTransientTextFocusForClipboardNavigation();
    const auto action = ClipboardKeyboardAction::resolve(event, store->isSearchFocused(), previewOpen,
                                                         m_deps.settings.clipboardDeleteShortcutKey());
    if (!action)
        return previewOpen && arrow; // swallowed while the preview shows
    // A preview takes precedence over the selection. If its ID no longer yields an item, the
    // selected one is used, which may be missing too.
    const auto previewedOrSelected = [&store, previewOpen]() -> std::optional<ClipboardItem> {
        if (previewOpen) {
            if (auto item = store->previewedItem())
                return item;
        }
        return store->selectedItem();
    };
    using Kind = ClipboardKeyboardAction::Kind;
    switch (action->kind) {
    case Kind::Move:
        store->moveSelection(action->value, false);
        return true;
    case Kind::CopyShortcut:
        copyClipboardItem(store->itemAtVisibleShortcutIndex(action->value));
        return true;
    // Copy consumes the key even when there is no item, as Delete does; TogglePin lets it go on in
    // that case.
    case Kind::Copy:
        copyClipboardItem(previewedOrSelected());
        return true;
    case Kind::Preview:
        store->previewSelectedItem();
        return true;
    case Kind::TogglePin: {
        const std::optional<ClipboardItem> item = previewedOrSelected();
        if (!item)
            return false;
        store->togglePinned(*item);
        return true;
    }
    case Kind::FocusSearch:
        store->requestSearchFocus();
        holdKeysUntilTextFocus();
        return true;
    case Kind::Escape:
        // Escape peels off one layer per press: the preview, then the search if it is focused or
        // has a query, then the island. After closing the preview, focus mode and the key window
        // are set again so the next keys still arrive here.
        if (previewOpen) {
            store->closePreview();
            m_controller.configureFocusMode(true);
            m_controller.promotePanelToKeyWindow(true);
        } else if (!store->isSearchFocused() && store->searchQuery().isEmpty()) {
            m_controller.dismissExplicitly(PanelDismissalContext::RestorePreviousApplication);
        } else {
            store->clearSearchAndFocus();
        }
        return true;
    case Kind::Delete:
        deleteClipboardItem(previewedOrSelected());
        return true;
    case Kind::Undo:
        // The result decides whether the key is consumed: when the store reports false, the press
        // goes on to the other command keys.
        return store->undoLastDelete();
    }
    return false;
}

void PanelKeyChain::copyClipboardItem(const std::optional<ClipboardItem>& item)
{
    ClipboardStore* store = m_neighbours.clipboardStore;
    if (!item || !store)
        return;
    store->select(*item);
    // The callback may run after this method has returned, so it keeps its own copy of the clip
    // and guarded pointers to the store and controller, either of which may be gone by then.
    QPointer<NotchPanelController> controller(&m_controller);
    QPointer<ClipboardStore> guardedStore(store);
    const ClipboardItem copied = *item;
    store->copy(copied, [controller, guardedStore, copied](bool written) {
        if (!written || !guardedStore)
            return; // the island stays open on the clip
        // The clip is marked before the island is dismissed, and it is marked even if the
        // controller no longer exists.
        guardedStore->markCopied(copied);
        if (controller)
            controller->dismissAfterClipboardCopy();
    });
}

void PanelKeyChain::deleteClipboardItem(const std::optional<ClipboardItem>& item)
{
    ClipboardStore* store = m_neighbours.clipboardStore;
    // One deletion at a time: further presses are ignored while an ID is set, so a key held down
    // does not remove a row of clips during the effect.
    if (!item || !store || store->deletingItemID())
        return;
    store->setDeletingItemID(item->id);
    if (store->previewedItemID())
        store->closePreview();
    // Copied because the selection and the caller's item can change before the delay ends. Until
    // then the clip stays in the store, marked by its ID so the effect can be drawn.
    const ClipboardItem victim = *item;
    PanelWait::detached(m_deps.scheduler, clipboardDeleteEffectDuration, store, [store, victim] {
        store->deleteItem(victim);
        // Cleared whatever the delete found (a clip removed meanwhile included).
        store->setDeletingItemID(std::nullopt);
    });
}

// --- Keys typed right after "/" -------------------------------------------------------------------

bool PanelKeyChain::composerAwaitsTextFocus() const
{
    const QuickTaskStore* store = m_neighbours.taskStore;
    // Once a text field has the focus the wait is over, and a dialog that takes all keys must
    // receive them at once.
    if (!store || m_window.hasTextEditingFocus() || m_window.focusTakesAllKeys())
        return false;
    const QuickTaskComposerState& composer = store->composer();
    if (!composer.isTaskCreateOpen() || composer.createComposerConfirmationTitle())
        return false;
    const TaskCreateComposerFocus focus = composer.createComposerFocus();
    // Only the title and the notes take typed text; with the focus on another part of the composer
    // nothing is worth waiting for.
    return focus == TaskCreateComposerFocus::Title || focus == TaskCreateComposerFocus::Notes;
}

void PanelKeyChain::holdKeysUntilTextFocus(HoldReason reason)
{
    // A hold under way keeps its reason and start time, so repeated requests cannot stretch the
    // wait beyond its limit.
    if (m_holding)
        return;
    m_holding = true;
    m_holdReason = reason;
    m_holdStartedAt = m_deps.clock.uptime();
    // Usually the field has the focus after the next turn; the ticks cover a field that waits for
    // the window manager.
    m_deps.scheduler.post(this, [this] { checkHeldKeys(); });
    m_holdCheck = m_deps.scheduler.every(0.01, this, [this] { checkHeldKeys(); });
}

void PanelKeyChain::checkHeldKeys()
{
    if (!m_holding)
        return;
    const bool fieldFocused = m_window.hasTextEditingFocus();
    const bool composer = m_holdReason == HoldReason::Composer;
    // The composer closed, or its focus left its text fields (Tab to the due date): nothing of it
    // will take the presses, which go through the chain now.
    const bool composerGaveUp = composer && !composerAwaitsTextFocus();
    const double limit = composer ? composerKeyHoldLimitSeconds : keyHoldLimitSeconds;
    const bool ranOut = m_deps.clock.uptime() - m_holdStartedAt >= limit;
    // The hold ends on the first of four events: a field has the focus, the composer no longer
    // waits for one, the island is hidden, or the time limit for this reason is reached.
    if (!(fieldFocused || composerGaveUp || !m_window.isVisible() || ranOut))
        return;
    // Must be set before the release. The presses sent from there pass through eventFilter again,
    // and with the composer still waiting they would otherwise start a new hold straight away.
    if (composer && ranOut && !fieldFocused)
        m_composerHoldSpent = true;
    releaseHeldKeys();
}

void PanelKeyChain::releaseHeldKeys()
{
    // Lowered before anything is sent, because sendEvent runs this filter again and would put each
    // press back into the queue.
    m_holding = false;
    m_holdCheck.cancel();
    m_takenAtOverride.reset();
    // A released press can itself start a new hold, for example "/" asking for the search field.
    // The loop then stops and the remaining presses wait, in order, for that field.
    while (!m_held.empty() && !m_holding) {
        // The press leaves the queue before it is sent, since handling it may add to the queue or
        // release it again.
        HeldPress press = std::move(m_held.front());
        m_held.erase(m_held.begin());
        // With no receiver left the press is dropped.
        if (press.receiver)
            QCoreApplication::sendEvent(press.receiver, press.event.get());
    }
}

// --- Focus -------------------------------------------------------------------------------------------

bool PanelKeyChain::isTasksTextFieldEditing() const
{
    if (m_window.hasTextEditingFocus())
        return true;
    // This also covers text fields in our other windows, so typing there does not move the Tasks
    // list.
    if (TextEditingFocus::focusedWindowEditsText())
        return true;
    const QuickTaskStore* store = m_neighbours.taskStore;
    if (!store)
        return false;
    // The search flag and an open composer count even before a field really has the focus, which
    // closes the gap between asking for focus and getting it.
    if (store->browser().isSearchFocused())
        return true;
    return store->composer().isTaskCreateOpen() && !store->composer().createComposerConfirmationTitle();
}

bool PanelKeyChain::shouldPreserveKeyboardFocus(bool responderEditsText, bool isTaskCreateOpen,
                                                bool isTasksSearchFocused, bool isClipboardSearchFocused)
{
    // One reason is enough to keep the focus where it is. The overload below gathers the flags,
    // with a missing store counting as false.
    return responderEditsText || isTaskCreateOpen || isTasksSearchFocused || isClipboardSearchFocused;
}

bool PanelKeyChain::shouldPreserveKeyboardFocus() const
{
    const QuickTaskStore* tasks = m_neighbours.taskStore;
    const ClipboardStore* clipboard = m_neighbours.clipboardStore;
    return shouldPreserveKeyboardFocus(m_window.hasTextEditingFocus(), tasks && tasks->composer().isTaskCreateOpen(),
                                       tasks && tasks->browser().isSearchFocused(),
                                       clipboard && clipboard->isSearchFocused());
}

void PanelKeyChain::clearIncidentalKeyboardFocus()
{
    if (shouldPreserveKeyboardFocus())
        return;
    m_window.clearFocusItem();
    // A focus change queued by the view in this same turn would undo the first reset.
    m_deps.scheduler.post(this, [this] {
        // Asked again because the user or the view may have focused a real text field since the
        // first reset, and that one has to keep its focus.
        if (!shouldPreserveKeyboardFocus())
            m_window.clearFocusItem();
    });
}

void PanelKeyChain::clearTransientTextFocusForListNavigation()
{
    QuickTaskStore* store = m_neighbours.taskStore;
    if (!store)
        return;
    QuickTaskBrowserState& browser = store->browser();
    // With the list inactive, no search focused and no text being edited, there is nothing to
    // clear.
    if (!browser.isTasksListSurfaceActive() && !browser.isSearchFocused() && !m_window.hasTextEditingFocus())
        return;
    // The flag and the blur request come first, because clearIncidentalKeyboardFocus does nothing
    // while the search counts as focused.
    browser.setSearchFocused(false);
    browser.requestSearchBlur();
    clearIncidentalKeyboardFocus();
}

void PanelKeyChain::clearTransientTextFocusForClipboardNavigation()
{
    ClipboardStore* store = m_neighbours.clipboardStore;
    if (!store)
        return;
    if (!store->isSearchFocused() && !m_window.hasTextEditingFocus())
        return;
    // The same order as for the Tasks list: the search flag goes down first, or the reset below
    // would preserve the focus.
    store->setIsSearchFocused(false);
    store->strip()->requestSearchBlur();
    clearIncidentalKeyboardFocus();
}
