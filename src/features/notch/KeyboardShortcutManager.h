#pragma once

#include "AltTapReducer.h"
#include "ShortcutAction.h"
#include "SmartShortcutRecognizer.h"
#include "platform/GlobalHotKeys.h"
#include "platform/Scheduler.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class Clock;
class KeyTapSource;
class SettingsStore;

// Every global keyboard hook of the application, turned into ShortcutAction values for the panel
// controller (through onAction; the manager never touches the island itself):
//
// - the hot keys: Hyper (Ctrl+Alt+Shift+Super) with a key toggles the island or opens one of its
//   sections, Alt+Super with the quick-add key starts quick add;
// - the Alt layer: a double tap of Alt, heard on the whole desktop without taking anything from
//   other applications, opens the island for keyboard commands (or closes it when open).
//
// start() rebuilds every hook from the settings of that moment; registration failures reach the
// user as texts in the settings' shortcutRegistrationWarnings. Everything runs on the GUI thread.
class KeyboardShortcutManager final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        SettingsStore& settings;
        Clock& clock;
        Scheduler& scheduler;
        // The desktop's global chords; none: no hot keys (every row warns).
        GlobalHotKeys* hotKeys = nullptr;
        // Keys of the whole desktop for the Alt layer, and the fallback that hears only our own
        // windows; either may be none.
        KeyTapSource* keyTap = nullptr;
        KeyTapSource* fallbackKeyTap = nullptr;
        // Whether listening to the whole keyboard is allowed now, and the request for it; none:
        // allowed, nothing to request.
        std::function<bool()> inputMonitoringGranted;
        std::function<void()> requestInputMonitoring;
    };

    // One row of the hot-key table, in registration order.
    struct HotKeyRow {
        quint32 id;
        ShortcutAction action;
        HotKeyModifiers modifiers;
        QString key;   // the setting as stored
        QString label; // "Hyper+L", "Alt+Super+T"
        bool enabled;  // its group's switch
    };

    static constexpr quint32 quickAddHotKeyID = 8;
    static constexpr double optionRepeatWindow = 0.04;
    static constexpr double drainInterval = 1.0 / 60.0;
    static constexpr double layerTimerSlack = 0.02;

    explicit KeyboardShortcutManager(Dependencies dependencies, QObject* parent = nullptr);
    ~KeyboardShortcutManager() override;

    // (Re)builds every hook from the current settings; nothing while suspended.
    void start();
    // Removes every hook; safe when nothing is installed. The recognizer keeps its state.
    void unregister();
    // start() unless suspended: what becoming active and a changed shortcut setting call.
    void registerDefaultShortcut();
    void suspendForPermissionsFlow();
    void resumeAfterPermissionsFlow();
    bool isSuspendedForPermissionsFlow() const { return m_suspended; }

    // Installed by the delegate before the first start().
    std::function<void(const ShortcutAction&)> onAction;
    std::function<bool()> isPanelOpen;
    // Whether the Alt layer should hold back a dismissal during a quick-add chord; kept for the
    // quick-add flow, not consulted by the layer.
    std::function<bool()> shouldSuppressOptionLayerDismiss;

    // The key table: a key text (any case) to the Qt key the hot key grabs; none outside it.
    static std::optional<int> keyCode(const QString& key);
    // The name table, the other way, for keys typed inside the island: Return and keypad Enter
    // both read "↩".
    static std::optional<QString> keyName(int qtKey);
    // The hot-key id's action; none for an id outside the table.
    static std::optional<ShortcutAction> hotKeyAction(quint32 id);
    // A section key typed in a command session (any case): its action, first match winning.
    static std::optional<ShortcutAction> focusedCommandAction(const QString& key, const SettingsStore& settings);
    QList<HotKeyRow> hotKeyRows() const;

    // Alt layer operations.
    void resetCommandSession();
    void noteQuickAddChordActivated();
    void noteQuickAddChordSessionEnded(double suppressUntil);
    void clearQuickAddChordDismissSuppression();
    // Ends the keyboard hold of the quick-add chord: what was typed since goes to the native
    // window `window` (0: back to the focused window).
    void releaseQuickAddKeys(quint64 window);

    // State, for the application and its tests.
    const SmartShortcutRecognizer& recognizer() const { return m_recognizer; }
    bool optionEventsUseEventTapOnly() const { return m_optionEventsUseEventTapOnly; }
    bool isHandlerInstalled() const { return m_handlerInstalled; }
    bool isLayerInstalled() const { return m_layerSource != nullptr; }
    bool isLayerTimerActive() const { return m_layerTimer.isActive(); }
    QList<quint32> registeredHotKeyIDs() const { return m_registered; }

    // One change of Alt from the layer's source, as the bridge's mailbox takes it.
    void noteFlagsChanged(bool optionDown, bool commandDown, double timestamp);

private:
    // The chords of the switched-on groups, with the registration warnings they leave.
    void registerHotKeys();
    // Removes the chords and their handler, leaving the Alt layer as it is.
    void unregisterHotKeys();
    void registerGroup(const QList<HotKeyRow>& rows);
    bool installHotKeyHandlerIfNeeded();
    void registerHotKey(const HotKeyRow& row);
    void emitAction(const ShortcutAction& action);
    void installOptionLayer();
    void requestKeyboardMonitoringAccessIfNeeded();
    bool installBestAvailableEventTap();
    void listenTo(KeyTapSource* source);
    void stopBridge();
    void drain();
    void processOptionChanged(bool optionDown, double timestamp, bool commandDown);
    void process(const SmartShortcutRecognizer::Event& event);
    void armLayerTimer();
    double layerNow() const;
    void warn(const QString& text);

    Dependencies m_deps;
    bool m_suspended = false;
    bool m_handlerInstalled = false;
    QList<quint32> m_registered;

    SmartShortcutRecognizer m_recognizer;
    AltTapReducer m_reducer;
    QPointer<KeyTapSource> m_layerSource;
    bool m_optionEventsUseEventTapOnly = false;
    std::optional<std::pair<bool, double>> m_lastOptionEvent;
    // The bridge: one slot, emptied 1/60 s after it was filled.
    std::optional<AltTapReducer::Change> m_pending;
    ScheduledTask m_drainTask;
    ScheduledTask m_layerTimer;
    // The layer's clock: the last change's time and the monotonic time it was processed at.
    double m_lastEventSeconds = 0;
    double m_lastEventUptime = 0;
};
