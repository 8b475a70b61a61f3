#pragma once

#include "PanelWait.h"
#include "core/PanelKeyEvent.h"
#include "features/clipboard/ClipboardItem.h"
#include "platform/Scheduler.h"

#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class NotchPanelController;
class PanelWindow;
class Scheduler;
class SettingsStore;
struct NotchPanelNeighbours;

// The island's keys. While the island window is visible, every key press the application
// receives (whichever of its windows it is meant for) runs through three handlers in this order:
// the task composer's keys, the Tasks tab's keys, then, in command mode, the command-mode keys
// with the Clipboard tab's keys inside them. The first that takes the press ends the chain and
// the press is consumed before any window or QML item sees it; an untaken press goes on
// unchanged.
//
// While a menu of the application is open (a picker's options), every press is the menu's.
//
// One application-wide event filter is the chain's only entry. It answers ShortcutOverride too:
// a key the chain takes is claimed there, so no QML Shortcut or text field shortcut (Ctrl+C,
// Ctrl+Z) can take it; the chain acts once per press, at the first of the two events that reaches
// it, and the other is consumed without acting again.
//
// The handlers decide with the pure key policies and act on the task and clipboard stores, whose
// request tokens the views answer; they hold no state of their own beyond the pending waits.
class PanelKeyChain final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        SettingsStore& settings;
        Clock& clock;
        Scheduler& scheduler;
    };

    PanelKeyChain(Dependencies dependencies, NotchPanelController& controller, PanelWindow& window,
                  const NotchPanelNeighbours& neighbours, QObject* parent = nullptr);
    ~PanelKeyChain() override;

    // The application-wide filter: installed once the window is set up, removed with the chain.
    void install();
    void remove();
    bool isInstalled() const { return m_installed; }

    // The chain for one press (the window's visibility is the filter's test). `aimedAtIsland`:
    // the press is meant for the island window, not another window of the application.
    bool handleKeyDown(const PanelKeyEvent& event, bool aimedAtIsland = true);
    bool handleCreateComposerKeyDown(const PanelKeyEvent& event);
    bool handleTasksKeyDown(const PanelKeyEvent& event);
    bool handleFocusedKeyDown(const PanelKeyEvent& event, bool aimedAtIsland = true);
    bool handleClipboardKeyDown(const PanelKeyEvent& event);

    // --- Keys typed right after "/" or after the composer opens ---------------------------------
    // The search field takes the focus a turn or two after "/" asks for it; presses that arrive
    // meanwhile (typed in the same burst) would reach the list keys instead. From "/" until a text
    // field of the island has the focus, the chain holds every press aimed at the island and then
    // hands them, in order, to the window, where they reach the field. A field that never takes
    // the focus ends the hold after `keyHoldLimitSeconds`: the presses then go through the chain
    // as if they had just been typed.
    //
    // The task composer is the same case at a larger scale: it opens with the island (quick add,
    // the add button), and its title field takes the focus only once the island has grown and
    // the window has the keyboard. A press aimed at the island while the composer wants one of its
    // text fields (title or notes) and no text field has the focus starts the same hold, with a
    // limit that covers the island's growth; it ends early when the composer closes or moves its
    // focus away from its text fields.
    static constexpr double keyHoldLimitSeconds = 0.4;
    static constexpr double composerKeyHoldLimitSeconds = 1.5;
    static constexpr int keyHoldLimitPresses = 256;
    bool isHoldingKeys() const { return m_holding; }
    int heldKeyCount() const { return int(m_held.size()); }
    // The composer is open, wants its title or notes field and no text field has the focus yet.
    bool composerAwaitsTextFocus() const;

    // --- Focus ----------------------------------------------------------------------------------
    // A text field of the Tasks tab (or of the application's focused window) takes typed keys.
    bool isTasksTextFieldEditing() const;
    // Text entry legitimately has the keyboard: focus must not be cleared.
    bool shouldPreserveKeyboardFocus() const;
    static bool shouldPreserveKeyboardFocus(bool responderEditsText, bool isTaskCreateOpen, bool isTasksSearchFocused,
                                            bool isClipboardSearchFocused);
    // Takes focus away from an incidental holder (focus to the window's content), now and once
    // more on the next turn of the event loop, unless text entry should keep it.
    void clearIncidentalKeyboardFocus();
    void clearTransientTextFocusForListNavigation();
    void clearTransientTextFocusForClipboardNavigation();

    // --- Clipboard ------------------------------------------------------------------------------
    // Writes the clip back to the clipboard (whole), marks it copied and closes the island after
    // the copy delay; a clip that cannot be written leaves the island open.
    void copyClipboardItem(const std::optional<ClipboardItem>& item);
    // Plays the card's delete effect, then deletes. The delayed delete belongs to the store, so
    // its mark is always cleared, whatever becomes of the island.
    void deleteClipboardItem(const std::optional<ClipboardItem>& item);
    static constexpr double clipboardDeleteEffectDuration = 0.36;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PressStamp {
        quint64 timestamp = 0;
        int key = 0;
        quint32 scanCode = 0;
        Qt::KeyboardModifiers modifiers;
        bool operator==(const PressStamp&) const = default;
    };
    static PressStamp stampOf(const QKeyEvent& event);
    bool isAimedAtIsland(QObject* watched) const;
    // One press kept while the search field takes the focus, with the window it was sent to.
    struct HeldPress {
        QPointer<QObject> receiver;
        std::unique_ptr<QKeyEvent> event;
    };
    enum class HoldReason { Search,
                            Composer };
    void holdKeysUntilTextFocus(HoldReason reason = HoldReason::Search);
    void checkHeldKeys();
    // Ends the hold and sends the held presses to their windows, oldest first. A press that asks
    // for the search again starts a new hold; the presses after it stay held, in order.
    void releaseHeldKeys();

    Dependencies m_deps;
    NotchPanelController& m_controller;
    PanelWindow& m_window;
    const NotchPanelNeighbours& m_neighbours;
    bool m_installed = false;
    // The press whose ShortcutOverride the chain took: its KeyPress is consumed without acting.
    std::optional<PressStamp> m_takenAtOverride;
    bool m_holding = false;
    HoldReason m_holdReason = HoldReason::Search;
    // The composer's hold ran out while its field still had not taken the focus.
    bool m_composerHoldSpent = false;
    double m_holdStartedAt = 0;
    ScheduledTask m_holdCheck;
    std::vector<HeldPress> m_held;
};
