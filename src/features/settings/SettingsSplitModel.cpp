/*
 * Drives one settings surface: it holds the chosen section and the surface's own state, and turns
 * user actions into setting changes or calls to service hooks. A change in the store comes back
 * through settingChanged to rebuild, which gathers the inputs, asks SettingsPaneContent for the
 * rows and gives them to the pane model. Services must be set first; without them the list is
 * empty and row actions do nothing. Visibility matters as well: permissions are polled only while
 * the Permissions section is on screen.
 */
#include "SettingsSplitModel.h"

#include "SettingRowFormat.h"
#include "SettingsPaneContent.h"
#include "SettingsServices.h"
#include "SettingsWindowController.h"
#include "core/SettingsStore.h"
#include "platform/PermissionProbe.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSysInfo>
#include <QUrl>
#include <QUrlQuery>
#include <cmath>

SettingsSplitModel::SettingsSplitModel(QObject* parent)
    : QObject(parent)
{ }

// Cuts the connections while the members still exist; the QObject base would do so only after they
// are destroyed.
SettingsSplitModel::~SettingsSplitModel()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
}

void SettingsSplitModel::setServices(SettingsServices* services)
{
    if (m_services == services)
        return;
    // The old services are let go completely, connections and timers alike, before the pointer
    // changes, so nothing from them can reach the new state.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_permissionPoll.cancel();
    m_supportMailFeedback.cancel();
    m_services = services;
    if (m_services) {
        connectSettings();
        // Taking the token now makes the first later change compare against these services, not
        // the previous ones.
        m_lastShortcutToken = m_services->settings().shortcutSettingsToken();
        refreshPermissions();
    }
    rebuild();
    updatePermissionPolling();
    emit servicesChanged();
}

// Listens to the whole store through its meta-object, so a new property with a notify signal needs
// no line here. Also follows section requests, external changes and the application becoming
// active.
void SettingsSplitModel::connectSettings()
{
    SettingsStore& store = m_services->settings();
    const QMetaObject* meta = store.metaObject();
    // The slot is looked up by its text, so renaming settingChanged or making it an ordinary
    // method breaks this without a compile error. It takes no arguments and therefore fits any
    // notify signal.
    const int slot = metaObject()->indexOfSlot("settingChanged()");
    // Starting after QObject's own properties leaves out objectName.
    const QMetaMethod target = metaObject()->method(slot);
    // Every setting, the generated ones of the base class included.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal())
            m_connections << connect(&store, property.notifySignal(), this, target);
    }
    m_connections << connect(&m_services->notifier(), &SettingsSectionNotifier::openSectionRequested, this, [this](const QString& title) {
        if (auto section = SettingsPanelSections::fromRawValue(title))
            select(*section);
    });
    m_connections << connect(m_services.data(), &SettingsServices::externalChanged, this, &SettingsSplitModel::rebuild);
    // The cast gives null under a plain QCoreApplication or with no application at all, and the
    // model then works without activation events.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_connections << connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationBecameActive();
        });
    }
}

void SettingsSplitModel::settingChanged()
{
    if (!m_services)
        return;
    const QString token = m_services->settings().shortcutSettingsToken();
    if (token != m_lastShortcutToken) {
        // Stored even while hidden, so a change made off screen is not taken for a new one at the
        // next setting change; setOnScreen does its own check.
        m_lastShortcutToken = token;
        // Only a surface on screen answers: one made ahead and still hidden starts as a new one.
        if (m_onScreen)
            expandShortcutCustomizationIfNeeded();
    }
    rebuild();
}

// The rows do not depend on the style, so only the signal is needed and no rebuild.
void SettingsSplitModel::setIsland(bool island)
{
    const SettingsSplitStyle style = island ? SettingsSplitStyle::Island : SettingsSplitStyle::Window;
    if (style == m_style)
        return;
    m_style = style;
    emit islandChanged();
}

void SettingsSplitModel::setOnScreen(bool onScreen)
{
    if (onScreen == m_onScreen)
        return;
    // Set before the calls below, because polling starts only when this flag is already true.
    m_onScreen = onScreen;
    if (onScreen) {
        // Comes first so that the section checks further down act on the section the surface was
        // asked to open.
        if (auto pending = SettingsPresenter::consumePendingSection())
            select(*pending);
        refreshPermissions();
        updatePermissionPolling();
        if (m_section == SettingsPanelSection::General)
            syncOpenAtLoginFromSystem();
        if (m_section == SettingsPanelSection::Shortcut)
            expandShortcutCustomizationIfNeeded();
        rebuild();
    } else {
        m_permissionPoll.cancel();
        m_supportMailFeedback.cancel();
        // The timer that would have cleared the "copied" note was just cancelled, so it is cleared
        // here; otherwise it would still show at the next opening.
        if (m_supportMailCopied) {
            m_supportMailCopied = false;
            rebuild();
        }
    }
    emit onScreenChanged();
    emit paneChanged();
}

QStringList SettingsSplitModel::sectionTitles() const
{
    QStringList titles;
    for (SettingsPanelSection section : SettingsPanelSections::allCases())
        titles << SettingsPanelSections::title(section);
    return titles;
}

QStringList SettingsSplitModel::sectionSymbols() const
{
    QStringList symbols;
    for (SettingsPanelSection section : SettingsPanelSections::allCases())
        symbols << SettingsPanelSections::symbolName(section);
    return symbols;
}

double SettingsSplitModel::sidebarRowHeight(double paneHeight) const
{
    // The pane height matters only on the island; a window row is 38 high whatever the pane.
    return m_style == SettingsSplitStyle::Island ? SettingsIslandSidebarLayout::rowHeight(paneHeight) : SettingsSplitMetrics::of(m_style).rowHeight;
}

int SettingsSplitModel::shortcutConflictErrorCount() const
{
    return (m_services && m_services->errorConflicts) ? int(m_services->errorConflicts().size()) : 0;
}

void SettingsSplitModel::selectSection(const QString& title)
{
    if (auto section = SettingsPanelSections::fromRawValue(title))
        select(*section);
}

// The section is stored first because polling and rebuild both read it. The login sync and the
// unfolding run before the final rebuild, so its rows already include their results.
void SettingsSplitModel::select(SettingsPanelSection section)
{
    if (section == m_section)
        return;
    m_section = section;
    updatePermissionPolling();
    if (section == SettingsPanelSection::General)
        syncOpenAtLoginFromSystem();
    if (section == SettingsPanelSection::Shortcut)
        expandShortcutCustomizationIfNeeded();
    rebuild();
    emit selectedSectionChanged();
    emit paneChanged();
}

// Recomputes every row of the current section. Calling it often is cheap for the view, since
// setRows announces only what differs.
void SettingsSplitModel::rebuild()
{
    if (!m_services) {
        m_rows.setRows({});
        return;
    }
    SettingsServices& s = *m_services;
    SettingsPaneInputs in;
    in.snoozePresetBlockedMessage = m_snoozePresetBlockedMessage;
    in.refusedGuardedRows = m_refusedGuardedRows;
    in.showsShortcutCustomization = m_showsShortcutCustomization;
    in.inputMonitoringGranted = m_inputMonitoringGranted;
    in.accessibilityGranted = m_accessibilityGranted;
    in.supportMailCopied = m_supportMailCopied;
    // Hooks that give a value are called now, with false or empty standing in for an unset one.
    // keyDisplayName, inUseOptions and primaryConflict are passed on as functions, because the
    // pane inputs define what unset means for them.
    in.calendarAccessDenied = s.calendarAccessDenied ? s.calendarAccessDenied() : false;
    in.shortVersion = s.shortVersion;
    in.buildVersion = s.buildVersion;
    in.availableUpdateVersion = s.availableUpdateVersion ? s.availableUpdateVersion() : QString();
    in.dataFolderDisplay = s.dataFolderDisplay;
    in.websiteUrl = s.websiteUrl;
    in.supportPageUrl = s.supportPageUrl;
    in.privacyUrl = s.privacyUrl;
    in.hasSupportMail = !s.supportMailAddress.isEmpty();
    in.keyDisplayName = s.keyDisplayName;
    in.inUseOptions = s.inUseOptions;
    in.errorConflicts = s.errorConflicts ? s.errorConflicts() : QList<ShortcutConflict>();
    in.primaryConflict = s.primaryConflict;
    in.canAutoFixConflicts = s.canAutoFixConflicts ? s.canAutoFixConflicts() : false;
    m_rows.setRows(SettingsPaneContent::rows(m_section, s.settings(), in));
    emit paneChanged();
}

void SettingsSplitModel::setToggle(int index, bool on)
{
    const SettingsRow* row = m_rows.row(index);
    if (!m_services || !row || !row->enabled)
        return;
    SettingsStore& store = m_services->settings();
    // Copied because a store write can run settingChanged and rebuild at once, which may overwrite
    // or free the row behind the pointer.
    const QString key = row->key;
    if (row->kind == SettingsRow::Kind::Toggle) {
        // The login switch also has to register with the system, so it cannot be a plain property
        // write.
        if (key == QStringLiteral("openAtLogin"))
            applyOpenAtLogin(on);
        else
            store.setProperty(key.toLatin1().constData(), on);
        return;
    }
    if (row->kind != SettingsRow::Kind::GuardedToggle)
        return;
    // Uses the answer worked out at the last rebuild. With canTurnOff false, switching off leaves
    // the store untouched and only adds the key to the refused set; switching on is never refused.
    if (!on && !row->canTurnOff) {
        // Refused: the switch stays on and the row shows why.
        m_refusedGuardedRows.insert(key);
        rebuild();
        return;
    }
    // Removed before the store changes, so a rebuild set off by the setter already drops the
    // message.
    m_refusedGuardedRows.remove(key);
    if (key == QStringLiteral("calendarIntegrationEnabled"))
        store.setCalendarIntegrationEnabled(on);
    else if (key == QStringLiteral("nowPlayingIntegrationEnabled"))
        store.setNowPlayingIntegrationEnabled(on);
    else if (key == QStringLiteral("showUpcomingTasksInLive"))
        store.setShowUpcomingTasksInLive(on);
    // Needed even if the setter announces nothing: after a refusal, switching on a setting that is
    // already on must still clear the message.
    rebuild();
}

// Saves the wish first, then asks the system and corrects the setting if it answers otherwise.
// With desired true and a hook that answers false, the setting goes to true and back to false.
// Without a hook the saved wish stands. Callers must have checked m_services.
void SettingsSplitModel::applyOpenAtLogin(bool desired)
{
    SettingsStore& store = m_services->settings();
    store.setOpenAtLogin(desired);
    if (!m_services->applyOpenAtLogin)
        return;
    const bool reached = m_services->applyOpenAtLogin(desired);
    if (reached != desired) {
        // Never show a registration that did not happen.
        m_log.error(QStringLiteral("Open at login could not be %1; the switch shows the real state")
                        .arg(desired ? QStringLiteral("registered") : QStringLiteral("removed")));
        store.setOpenAtLogin(reached);
    }
}

void SettingsSplitModel::choose(int index, const QString& option)
{
    const SettingsRow* row = m_rows.row(index);
    if (!m_services || !row || row->kind != SettingsRow::Kind::Picker || !row->enabled)
        return;
    // Compares stored options, not their labels, and turns down one that another binding uses.
    if (!row->options.contains(option) || row->unavailable.contains(option))
        return;
    // The key must be the exact name of a store property: setProperty with an unknown name merely
    // adds a dynamic property. The row is not touched after this call, as it may be gone.
    m_services->settings().setProperty(row->key.toLatin1().constData(), option);
}

void SettingsSplitModel::slide(int index, double value)
{
    const SettingsRow* row = m_rows.row(index);
    // Infinities and NaN are dropped here; std::clamp would let a NaN through to the store.
    if (!m_services || !row || row->kind != SettingsRow::Kind::Slider || !std::isfinite(value))
        return;
    // On a row with the default range of 0 to 1, a value of 1.4 is stored as 1. The row's minimum
    // must not exceed its maximum.
    const double clamped = std::clamp(value, row->minimum, row->maximum);
    m_services->settings().setProperty(row->key.toLatin1().constData(), clamped);
}

void SettingsSplitModel::toggleSnoozePreset(const QString& option, bool enabled)
{
    if (!m_services)
        return;
    // The store decides whether the change is allowed. A refusal sets the message and the next
    // accepted change empties it, so the rebuild runs in both cases.
    const bool accepted = m_services->settings().setSnoozePresetEnabled(option, enabled);
    m_snoozePresetBlockedMessage = accepted ? QString() : QStringLiteral("Keep at least one snooze preset");
    rebuild();
}

void SettingsSplitModel::setShortcutCustomizationShown(bool shown)
{
    if (shown == m_showsShortcutCustomization)
        return;
    m_showsShortcutCustomization = shown;
    rebuild();
}

// Only ever opens the fold, never closes it, and asks about the "optionLayer" binding alone.
// Without the hook the fold stays as it is.
void SettingsSplitModel::expandShortcutCustomizationIfNeeded()
{
    if (!m_services || m_showsShortcutCustomization || !m_services->hasAssignableLayerErrorConflict)
        return;
    if (m_services->hasAssignableLayerErrorConflict(QStringLiteral("optionLayer")))
        setShortcutCustomizationShown(true);
}

QString SettingsSplitModel::conflictSymbol(const QString& severity) const
{
    const std::optional<ShortcutConflictSeverity> parsed = SettingConflictStyle::severityFromName(severity);
    // A severity name that does not parse, such as the empty one of a row without conflict, gives
    // no symbol; the opacity below becomes 0 in the same way.
    return parsed ? SettingConflictStyle::symbol(*parsed) : QString();
}

double SettingsSplitModel::conflictAccentOpacity(const QString& severity) const
{
    const std::optional<ShortcutConflictSeverity> parsed = SettingConflictStyle::severityFromName(severity);
    return parsed ? SettingConflictStyle::accentOpacity(*parsed, isIsland()) : 0.0;
}

// Conflicts are resolved before the shortcuts restart, so registration follows the changed
// bindings. The restart and the unfolding happen even when no fixer is set.
void SettingsSplitModel::autoFixConflicts()
{
    if (!m_services)
        return;
    if (m_services->resolveConflicts)
        m_services->resolveConflicts();
    else
        m_log.info(QStringLiteral("No shortcut conflict fixer is installed"));
    if (m_services->restartShortcuts)
        m_services->restartShortcuts();
    setShortcutCustomizationShown(true);
}

// Chooses the action by the row's key, not its kind; a key not listed here does nothing.
void SettingsSplitModel::act(int index)
{
    const SettingsRow* row = m_rows.row(index);
    if (!m_services || !row)
        return;
    SettingsServices& s = *m_services;
    // A copy, since a hook or a rebuild below may replace the row.
    const QString key = row->key;
    auto call = [this](const std::function<void()>& hook, const char* what) {
        if (hook)
            hook();
        else
            m_log.info(QStringLiteral("Nothing handles %1 here").arg(QString::fromLatin1(what)));
    };
    if (key == QStringLiteral("checkForUpdates")) {
        call(s.checkForUpdates, "update checks");
    } else if (key == QStringLiteral("showShortcutHelp")) {
        call(s.showShortcutHelp, "the shortcut guide");
    } else if (key == QStringLiteral("openPermissionsOnboarding")) {
        call(s.openPermissionsOnboarding, "the permissions guide");
    } else if (key == QStringLiteral("openCalendarSettings")) {
        call(s.openCalendarSettings, "calendar access");
    } else if (key == QStringLiteral("customizeKeys")) {
        setShortcutCustomizationShown(!m_showsShortcutCustomization);
    } else if (key == QStringLiteral("resolveConflicts")) {
        autoFixConflicts();
    } else if (key == QStringLiteral("inputMonitoring") || key == QStringLiteral("accessibility")
               || key == QStringLiteral("openInputMonitoringSettings")) {
        // The system grants both on X11 and has no pane to open; a request answers the probe.
        m_log.info(QStringLiteral("Failed to open Settings for %1: the desktop has no such panel").arg(key));
        // Both input monitoring keys restart the shortcuts, while accessibility goes straight on
        // to reading the probe again.
        if (key != QStringLiteral("accessibility") && s.restartShortcuts)
            s.restartShortcuts();
        refreshPermissions();
        rebuild();
    } else if (key == QStringLiteral("supportMail")) {
        openSupportMail();
    } else if (key == QStringLiteral("openSupportPage")) {
        openLink(s.supportPageUrl);
    } else if (key == QStringLiteral("openWebsite")) {
        openLink(s.websiteUrl);
    } else if (key == QStringLiteral("openPrivacy")) {
        openLink(s.privacyUrl);
    }
}

// An unset hook counts as refused and shows up in the log. Uses m_services unchecked, so the
// caller must have tested it, as act does.
void SettingsSplitModel::openLink(const QString& url)
{
    const bool opened = m_services->openUrl ? m_services->openUrl(QUrl(url)) : false;
    m_log.info(QStringLiteral("Opening %1: %2").arg(url, opened ? QStringLiteral("done") : QStringLiteral("refused")));
}

// Hands a prepared mail to the known mail client or, if there is none, puts the same text on the
// clipboard and shows a note for a while. Version 1.4.2, build 57, puts "Kalvor 1.4.2 (build 57)"
// in the diagnostics, followed by the system name and processor type.
void SettingsSplitModel::openSupportMail()
{
    SettingsServices& s = *m_services;
    const QString diagnostics = QStringLiteral("Kalvor ") + SettingsPaneContent::versionSummary(s.shortVersion, s.buildVersion)
                                + QStringLiteral("\n") + QSysInfo::prettyProductName() + QStringLiteral(" (")
                                + QSysInfo::currentCpuArchitecture() + QStringLiteral(")");
    // The leading line breaks leave room for the user's own words above the diagnostics.
    const QString body = QStringLiteral("\n\n---\n") + diagnostics;
    const QString handler = s.mailHandler ? s.mailHandler() : QString();
    if (!handler.isEmpty()) {
        QUrl mail(QStringLiteral("mailto:") + s.supportMailAddress);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Kalvor help"));
        query.addQueryItem(QStringLiteral("body"), body);
        mail.setQuery(query);
        const bool opened = s.openUrl ? s.openUrl(mail) : false;
        m_log.info(QStringLiteral("Support mail handed to %1: %2").arg(handler, opened ? QStringLiteral("done") : QStringLiteral("refused")));
        return;
    }
    const QString draft = QStringLiteral("To: ") + s.supportMailAddress + QStringLiteral("\nSubject: Kalvor help\n") + body;
    if (!s.copyText || !s.copyText(draft)) {
        // "Copied" means copied: a refused write claims nothing.
        m_log.error(QStringLiteral("The support mail draft could not be put on the clipboard"));
        return;
    }
    m_supportMailCopied = true;
    QPointer<SettingsSplitModel> self(this);
    // The note goes away by itself, after a time that depends on reduceMotion. The guarded pointer
    // keeps the callback from touching a model that has since been destroyed.
    m_supportMailFeedback = s.scheduler().after(reduceMotion ? kSupportMailFeedbackReduced : kSupportMailFeedback, this, [self] {
        if (!self)
            return;
        self->m_supportMailCopied = false;
        self->rebuild();
    });
    rebuild();
}

void SettingsSplitModel::refreshPermissions()
{
    PermissionProbe* probe = m_services ? m_services->permissions : nullptr;
    // Without a probe both permissions read as granted, so no row asks for something that cannot
    // be checked.
    const bool input = probe ? probe->inputMonitoringGranted() : true;
    const bool accessibility = probe ? probe->accessibilityGranted() : true;
    if (input == m_inputMonitoringGranted && accessibility == m_accessibilityGranted)
        return;
    m_inputMonitoringGranted = input;
    m_accessibilityGranted = accessibility;
    // Other sections need no rebuild now; the stored values go into the inputs the next time one
    // runs.
    if (m_section == SettingsPanelSection::Permissions)
        rebuild();
}

void SettingsSplitModel::updatePermissionPolling()
{
    // Cancelling first makes this callable after any change of section, visibility or services,
    // without two polls running side by side.
    m_permissionPoll.cancel();
    if (!m_services || !m_onScreen || m_section != SettingsPanelSection::Permissions)
        return;
    // Reads once right away, so the pane need not wait for a poll to be current.
    refreshPermissions();
    QPointer<SettingsSplitModel> self(this);
    m_permissionPoll = m_services->scheduler().every(kPermissionPollInterval, this, [self] {
        if (self)
            self->refreshPermissions();
    });
}

// The user may have changed a permission or the login item in another program, so the section on
// screen checks again on return.
void SettingsSplitModel::applicationBecameActive()
{
    if (!m_onScreen)
        return;
    if (m_section == SettingsPanelSection::Permissions)
        refreshPermissions();
    if (m_section == SettingsPanelSection::General)
        syncOpenAtLoginFromSystem();
}

// A system answer of true turns a preference that is off to on; false or unknown leaves it alone.
// The setter is called directly, not through applyOpenAtLogin, because the system already has the
// item and needs no new registration.
void SettingsSplitModel::syncOpenAtLoginFromSystem()
{
    if (!m_services || !m_services->openAtLoginSystemEnabled)
        return;
    const std::optional<bool> system = m_services->openAtLoginSystemEnabled();
    // The system's status only ever switches the preference on here.
    if (system.value_or(false) && !m_services->settings().openAtLogin())
        m_services->settings().setOpenAtLogin(true);
}
