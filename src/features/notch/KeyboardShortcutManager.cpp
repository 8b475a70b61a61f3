/*
 * Turns global chords and double taps of Alt into actions for onAction. A chord press arrives as
 * an id, which hotKeyAction maps and emitAction passes on. An Alt change takes a longer path: the
 * reducer filters raw keys, noteFlagsChanged parks the result in one slot, drain empties it,
 * processOptionChanged drops repeats, and process asks the recognizer and keeps its timer. start()
 * tears down before it builds, and m_registered with m_handlerInstalled records what
 * unregisterHotKeys has to undo. Chords and Alt layer can be rebuilt separately.
 */
#include "KeyboardShortcutManager.h"

#include "FocusedCommandKeyPolicy.h"

#include "core/SettingsStore.h"
#include "core/ShortcutChordNames.h"
#include "platform/Clock.h"
#include "platform/KeyTapSource.h"
#include "utilities/Logger.h"

#include <cmath>

KALVOR_DECLARE_LOGGER(log, "KeyboardShortcutManager")

namespace {
const QString kHandlerWarning = QStringLiteral("Global shortcut handler could not be installed");
const QString kMissingTapWarning =
    QStringLiteral("Alt double-tap needs Input Monitoring permission. The fallback shortcut remains available");
} // namespace

KeyboardShortcutManager::KeyboardShortcutManager(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    if (m_deps.hotKeys) {
        // Keys typed right after the quick-add chord are held for the composer that it opens;
        // quick add hands them on (releaseQuickAddKeys).
        m_deps.hotKeys->setHoldsKeyboard(quickAddHotKeyID, true);
        // A press is acted on one event-loop turn later, after the backend's handler returned.
        connect(m_deps.hotKeys, &GlobalHotKeys::pressed, this, [this](quint32 id) {
            m_deps.scheduler.post(this, [this, id] {
                if (const auto action = hotKeyAction(id))
                    emitAction(*action);
            });
        });
        // A new keyboard mapping may put the chords on other keys: register them again. The Alt
        // layer hears keys by what they are, not by their codes, and is left running: the desktop
        // reports a new mapping the moment a key is pressed on another keyboard (an external one,
        // or a synthetic one), and restarting the layer there would drop that very tap.
        connect(m_deps.hotKeys, &GlobalHotKeys::keyboardMappingChanged, this, [this] {
            // Both are empty before the first start() and during a suspension, so a mapping change
            // then does not bring the chords back.
            if (!m_registered.isEmpty() || m_handlerInstalled) {
                unregisterHotKeys();
                registerHotKeys();
            }
        });
        // Only the records are dropped here. With them cleared, unregisterHotKeys skips the
        // backend call, and the next start() installs the handler afresh.
        connect(m_deps.hotKeys, &GlobalHotKeys::connectionLost, this, [this] {
            m_registered.clear();
            m_handlerInstalled = false;
        });
    }
}

KeyboardShortcutManager::~KeyboardShortcutManager() = default;

// --- Tables -------------------------------------------------------------------------------------

std::optional<int> KeyboardShortcutManager::keyCode(const QString& key)
{
    // The texts must be upper case, because the lookup raises the key first: a stored "Space"
    // becomes "SPACE" and matches. A mixed-case entry here could not be found.
    static const QList<std::pair<QString, int>> table{
        {QStringLiteral("L"), Qt::Key_L},
        {QStringLiteral("C"), Qt::Key_C},
        {QStringLiteral("S"), Qt::Key_S},
        {QStringLiteral("G"), Qt::Key_G},
        {QStringLiteral("M"), Qt::Key_M},
        {QStringLiteral("T"), Qt::Key_T},
        {QStringLiteral("."), Qt::Key_Period},
        {QStringLiteral("SPACE"), Qt::Key_Space},
    };
    const QString upper = key.toUpper();
    for (const auto& [text, code] : table) {
        if (upper == text)
            return code;
    }
    return std::nullopt;
}

std::optional<QString> KeyboardShortcutManager::keyName(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_S:
        return QStringLiteral("S");
    case Qt::Key_G:
        return QStringLiteral("G");
    case Qt::Key_C:
        return QStringLiteral("C");
    case Qt::Key_T:
        return QStringLiteral("T");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("↩");
    case Qt::Key_L:
        return QStringLiteral("L");
    case Qt::Key_M:
        return QStringLiteral("M");
    case Qt::Key_Period:
        return QStringLiteral(".");
    case Qt::Key_Space:
        return QStringLiteral("Space");
    default:
        return std::nullopt;
    }
}

std::optional<ShortcutAction> KeyboardShortcutManager::hotKeyAction(quint32 id)
{
    // These ids are the ones hotKeyRows hands to the backend, so the two lists must be changed
    // together.
    switch (id) {
    case 1:
        return ShortcutAction::toggle();
    case 2:
        return ShortcutAction::openTab(PanelTab::Live);
    case 3:
        return ShortcutAction::openTab(PanelTab::Clipboard);
    case 4:
        return ShortcutAction::openTab(PanelTab::Tasks);
    case 5:
        return ShortcutAction::openSettings();
    case 6:
        return ShortcutAction::openMirror();
    case 7:
        return ShortcutAction::showShortcutHelp();
    case quickAddHotKeyID:
        return ShortcutAction::quickAddTask();
    default:
        return std::nullopt;
    }
}

std::optional<ShortcutAction> KeyboardShortcutManager::focusedCommandAction(const QString& key,
                                                                            const SettingsStore& settings)
{
    // The focused island's section keys decide for the Alt layer too.
    return FocusedCommandKeyPolicy::focusedCommandAction(key, settings);
}

QList<KeyboardShortcutManager::HotKeyRow> KeyboardShortcutManager::hotKeyRows() const
{
    const SettingsStore& s = m_deps.settings;
    const bool hyperOn = s.fallbackShortcutEnabled();
    const HotKeyModifiers hyper = HotKeyModifiers::hyper();
    // Dereferences hotKeyAction without a check, so an id used here needs a case in that switch; 1
    // to 7 have one.
    auto hyperRow = [&](quint32 id, const QString& key) {
        return HotKeyRow{id, *hotKeyAction(id), hyper, key, ShortcutChordNames::hyper(key), hyperOn};
    };
    // Order matters: registerHotKeys cuts this list by position, with quick add at index 0 and the
    // Hyper group from index 1 on.
    return {
        HotKeyRow{quickAddHotKeyID, ShortcutAction::quickAddTask(), HotKeyModifiers::altSuper(),
                  s.quickAddTaskShortcutKey(), ShortcutChordNames::quickAddLabel(s.quickAddTaskShortcutKey()),
                  s.quickTasksEnabled()},
        hyperRow(1, s.fallbackShortcutKey()),
        hyperRow(2, s.liveShortcutKey()),
        hyperRow(3, s.clipboardShortcutKey()),
        hyperRow(4, s.tasksShortcutKey()),
        hyperRow(5, s.settingsShortcutKey()),
        hyperRow(6, s.mirrorShortcutKey()),
        hyperRow(7, s.shortcutHelpKey()),
    };
}

// --- Start and stop -------------------------------------------------------------------------------

void KeyboardShortcutManager::start()
{
    if (m_suspended)
        return;
    // Without this teardown a second start() would connect the layer's source twice and deliver
    // its key changes double.
    unregister();
    // Clears the text of an earlier attempt; installBestAvailableEventTap sets it again if the tap
    // is still missing.
    m_deps.settings.setFallbackShortcutConflictWarning(QString());
    registerHotKeys();
    if (m_deps.settings.optionLayerShortcutsEnabled())
        installOptionLayer();
}

void KeyboardShortcutManager::registerHotKeys()
{
    SettingsStore& settings = m_deps.settings;
    // Emptied once before both groups, since warn() appends: the list then describes this
    // registration and not earlier ones.
    settings.setShortcutRegistrationWarnings({});
    const QList<HotKeyRow> rows = hotKeyRows();
    // The two groups have separate switches, so quick add can be registered while the Hyper chords
    // are off, and the reverse.
    if (settings.quickTasksEnabled())
        registerGroup(rows.mid(0, 1));
    if (settings.fallbackShortcutEnabled())
        registerGroup(rows.mid(1));
}

void KeyboardShortcutManager::unregisterHotKeys()
{
    if (m_deps.hotKeys && (m_handlerInstalled || !m_registered.isEmpty()))
        m_deps.hotKeys->unregisterAll();
    m_registered.clear();
    m_handlerInstalled = false;
}

void KeyboardShortcutManager::registerDefaultShortcut()
{
    if (!m_suspended)
        start();
}

void KeyboardShortcutManager::suspendForPermissionsFlow()
{
    // Set before the teardown and kept until resume, so that a start() from a changed setting or
    // from becoming active does nothing meanwhile.
    m_suspended = true;
    unregister();
}

void KeyboardShortcutManager::resumeAfterPermissionsFlow()
{
    // Must be cleared first, because start() returns at once while it is set.
    m_suspended = false;
    start();
}

void KeyboardShortcutManager::unregister()
{
    // 1.-2. The bridge, the layer timer and what the layer remembered of the last change.
    stopBridge();
    m_layerTimer.cancel();
    // Otherwise the first Alt change after a restart could be taken for a repeat of the last one
    // before it.
    m_lastOptionEvent.reset();
    m_optionEventsUseEventTapOnly = false;
    // 3.-4. The hot keys and their handler.
    unregisterHotKeys();
    // 5.-7. The layer's source.
    if (m_layerSource) {
        // Disconnecting before stop() keeps whatever the source emits while stopping out of the
        // reducer. The pointer is a QPointer, so a source destroyed earlier reads as null and is
        // skipped.
        m_layerSource->disconnect(this);
        m_layerSource->stop();
        m_layerSource = nullptr;
    }
    m_reducer.reset();
}

// --- Hot keys -------------------------------------------------------------------------------------

void KeyboardShortcutManager::warn(const QString& text)
{
    // The setter replaces the whole list, so the existing texts are read and written back with the
    // new one at the end.
    QStringList warnings = m_deps.settings.shortcutRegistrationWarnings();
    warnings.append(text);
    m_deps.settings.setShortcutRegistrationWarnings(warnings);
}

void KeyboardShortcutManager::registerGroup(const QList<HotKeyRow>& rows)
{
    if (!installHotKeyHandlerIfNeeded())
        return;
    for (const HotKeyRow& row : rows)
        registerHotKey(row);
}

bool KeyboardShortcutManager::installHotKeyHandlerIfNeeded()
{
    // Lets the second group reuse the handler that the first one installed.
    if (m_handlerInstalled)
        return true;
    // This text is logged when there is no hot-key backend at all; otherwise installHandler gets
    // the chance to replace it.
    QString error = QStringLiteral("no global shortcuts on this desktop");
    if (m_deps.hotKeys && m_deps.hotKeys->installHandler(&error)) {
        m_handlerInstalled = true;
        return true;
    }
    warn(kHandlerWarning);
    log().error(QStringLiteral("Failed to install hot key handler: %1").arg(error));
    return false;
}

void KeyboardShortcutManager::registerHotKey(const HotKeyRow& row)
{
    const QString warning = row.label + QStringLiteral(" could not be registered");
    // A key outside the table is refused as it stands, never grabbed as another key.
    const std::optional<int> code = keyCode(row.key);
    if (!code) {
        warn(warning);
        log().error(QStringLiteral("Failed to register fallback shortcut %1: the key is not one of L, C, S, G, M, T, . and Space")
                        .arg(row.label));
        return;
    }
    QString error;
    // hotKeys needs no null check: registerGroup comes here only after the handler was installed,
    // which requires a backend.
    if (m_deps.hotKeys->registerHotKey(*code, row.modifiers, row.id, &error)) {
        // Recorded after success only. A refused chord leaves a warning, and the loop in
        // registerGroup goes on with the next row.
        m_registered.append(row.id);
        return;
    }
    warn(warning);
    log().error(QStringLiteral("Failed to register fallback shortcut %1: %2").arg(row.label, error));
}

void KeyboardShortcutManager::emitAction(const ShortcutAction& action)
{
    if (onAction)
        onAction(action);
}

// --- Alt layer ------------------------------------------------------------------------------------

void KeyboardShortcutManager::installOptionLayer()
{
    requestKeyboardMonitoringAccessIfNeeded();
    // The fallback is started only when the desktop-wide tap did not start. If neither does,
    // m_layerSource stays null and isLayerInstalled() reports false.
    if (!installBestAvailableEventTap() && m_deps.fallbackKeyTap && m_deps.fallbackKeyTap->start())
        listenTo(m_deps.fallbackKeyTap);
}

void KeyboardShortcutManager::requestKeyboardMonitoringAccessIfNeeded()
{
    const bool granted = !m_deps.inputMonitoringGranted || m_deps.inputMonitoringGranted();
    m_deps.settings.setShortcutPermissionGranted(granted);
    if (!granted && m_deps.requestInputMonitoring)
        m_deps.requestInputMonitoring();
}

bool KeyboardShortcutManager::installBestAvailableEventTap()
{
    // The desktop's raw key events never swallow anything: the listen-only kind is the only kind,
    // so there is no monitor-only warning to give.
    const bool allowed = !m_deps.inputMonitoringGranted || m_deps.inputMonitoringGranted();
    if (allowed && m_deps.keyTap && m_deps.keyTap->start()) {
        listenTo(m_deps.keyTap);
        m_deps.settings.setShortcutPermissionGranted(true);
        m_optionEventsUseEventTapOnly = true;
        return true;
    }
    // Reached when access is denied, when there is no tap, or when the tap fails to start. The
    // warning remains even if the fallback source then takes over.
    m_optionEventsUseEventTapOnly = false;
    m_deps.settings.setShortcutPermissionGranted(false);
    m_deps.settings.setFallbackShortcutConflictWarning(kMissingTapWarning);
    log().error(QStringLiteral("Failed to create keyboard event tap"));
    return false;
}

void KeyboardShortcutManager::listenTo(KeyTapSource* source)
{
    m_layerSource = source;
    m_reducer.reset();
    // The reducer may return nothing, and then the key goes no further. Using this object as the
    // connection's context is what lets unregister() remove both connections with one disconnect.
    connect(source, &KeyTapSource::keyChanged, this, [this](KeyTapSource::Key key, bool down, quint32 time) {
        if (const auto change = m_reducer.key(key, down, time))
            noteFlagsChanged(change->optionDown, change->commandDown, change->timestamp);
    });
    connect(source, &KeyTapSource::buttonPressed, this, [this](quint32 time) { m_reducer.button(time); });
}

void KeyboardShortcutManager::noteFlagsChanged(bool optionDown, bool commandDown, double timestamp)
{
    // One slot: a value not yet drained is overwritten. The drain comes at the next tick of a
    // 1/60 s grid on the monotonic clock, as a timer that never stopped would drain it, without
    // waking while nothing arrives.
    m_pending = AltTapReducer::Change{optionDown, commandDown, timestamp};
    // A drain already planned is left alone, so a burst of changes cannot push it back. At an
    // uptime of 10.005 s the last tick was 0.005 s ago, so the drain is planned about 0.0117 s
    // ahead.
    if (!m_drainTask.isActive()) {
        const double sincePreviousTick = std::fmod(m_deps.clock.uptime(), drainInterval);
        m_drainTask = m_deps.scheduler.after(drainInterval - sincePreviousTick, this, [this] { drain(); });
    }
}

void KeyboardShortcutManager::stopBridge()
{
    // Timer and slot go together: a change left in the slot would otherwise be handled by the
    // first drain after a restart.
    m_drainTask.cancel();
    m_pending.reset();
}

void KeyboardShortcutManager::drain()
{
    // The slot is emptied before processing, so a change noted while an action runs is kept
    // instead of being wiped afterwards.
    const std::optional<AltTapReducer::Change> change = std::exchange(m_pending, std::nullopt);
    if (change)
        processOptionChanged(change->optionDown, change->timestamp, change->commandDown);
}

void KeyboardShortcutManager::processOptionChanged(bool optionDown, double timestamp, bool commandDown)
{
    // Drops the same Alt state reported again within 0.04 s. After a press at 5.00 s, one at 5.03
    // s is dropped, while a release at 5.03 s passes. A dropped repeat does not move the stored
    // time, so a press at 5.05 s passes too.
    if (m_lastOptionEvent && m_lastOptionEvent->first == optionDown
        && timestamp - m_lastOptionEvent->second < optionRepeatWindow)
        return;
    m_lastOptionEvent = std::make_pair(optionDown, timestamp);
    // Taken together, these two tie the events' time scale to the monotonic clock; layerNow()
    // relies on both belonging to the same event.
    m_lastEventSeconds = timestamp;
    m_lastEventUptime = m_deps.clock.uptime();
    process(SmartShortcutRecognizer::FlagsChanged{optionDown, commandDown, timestamp});
}

void KeyboardShortcutManager::process(const SmartShortcutRecognizer::Event& event)
{
    const std::optional<ShortcutAction> action = m_recognizer.handle(event, m_deps.settings);
    // Without an action the recognizer may still have become armed, and then needs a later tick to
    // notice its timeout.
    if (!action) {
        if (m_recognizer.isArmed())
            armLayerTimer();
        return;
    }
    const bool panelOpen = isPanelOpen ? isPanelOpen() : false;
    ShortcutAction resolved = *action;
    // This is what makes the double tap a toggle: the recognizer does not know about the panel, so
    // its request to open becomes a dismissal here. Without an isPanelOpen callback the panel
    // counts as closed.
    if (resolved.kind == ShortcutAction::Kind::PresentCommandSession && panelOpen)
        resolved = ShortcutAction::dismiss();
    if (resolved.kind == ShortcutAction::Kind::Dismiss) {
        // Reset before emitting, so the listener finds the layer disarmed and the next double tap
        // starts from nothing.
        resetCommandSession();
        emitAction(resolved);
        return;
    }
    if (m_recognizer.isArmed())
        armLayerTimer();
    else
        m_layerTimer.cancel();
    emitAction(resolved);
}

double KeyboardShortcutManager::layerNow() const
{
    // Ticks must be comparable with event timestamps, whose origin may differ from the clock's.
    // With the last event stamped 5.00 s and handled at uptime 100.00 s, uptime 100.25 s gives
    // 5.25 s.
    return m_lastEventSeconds + (m_deps.clock.uptime() - m_lastEventUptime);
}

void KeyboardShortcutManager::armLayerTimer()
{
    // The slack makes the tick land past the timeout instead of a hair before it. The tick's time
    // is worked out when it fires, not when the timer is armed.
    m_layerTimer = m_deps.scheduler.after(SmartShortcutRecognizer::layerTimeout + layerTimerSlack, this,
                                          [this] { process(SmartShortcutRecognizer::Tick{layerNow()}); });
}

void KeyboardShortcutManager::resetCommandSession()
{
    // Clears the half-finished tap, the armed state and the remembered Alt position together,
    // since any one left over could combine with the next press.
    m_recognizer.lastOptionUpTime.reset();
    m_recognizer.armedAt.reset();
    m_recognizer.optionWasDown = false;
    m_layerTimer.cancel();
}

void KeyboardShortcutManager::noteQuickAddChordActivated()
{
    // Alt is part of the quick-add chord, so its press must not count as the first half of a
    // double tap.
    resetCommandSession();
}

void KeyboardShortcutManager::noteQuickAddChordSessionEnded(double)
{
    // With no last change to compare against, the next Alt change passes the repeat filter
    // whatever its time.
    m_lastOptionEvent.reset();
}

void KeyboardShortcutManager::releaseQuickAddKeys(quint64 window)
{
    if (m_deps.hotKeys)
        m_deps.hotKeys->releaseHeldKeys(window);
}

void KeyboardShortcutManager::clearQuickAddChordDismissSuppression()
{
    m_lastOptionEvent.reset();
}
