/*
 * Builds the rows of each settings section as plain values, from a read-only SettingsStore and a
 * set of inputs that carry what the store does not hold, such as permissions, versions and
 * conflicts. rows() picks the builder for a section, and the builder strings rows together through
 * small helpers that set the kind and the fields that kind uses. Nothing is written back and no
 * state is kept between calls, so a row shows the moment it was built and the list has to be built
 * again after a change. The canDisable functions decide which Live toggles may be switched off.
 */
#include "SettingsPaneContent.h"

#include "SettingRowFormat.h"
#include "core/KeyNameFormatter.h"
#include "core/SettingsStore.h"

#include <QUrl>

namespace {

using Kind = SettingsRow::Kind;

SettingsRow caption(const QString& text)
{
    SettingsRow row;
    row.kind = Kind::Caption;
    row.title = text;
    return row;
}

SettingsRow header(const QString& text)
{
    SettingsRow row;
    row.kind = Kind::Header;
    row.title = text;
    return row;
}

SettingsRow toggle(const QString& key, const QString& title, const QString& subtitle, bool isOn)
{
    SettingsRow row;
    row.kind = Kind::Toggle;
    row.key = key;
    row.title = title;
    row.subtitle = subtitle;
    row.isOn = isOn;
    return row;
}

// A toggle that may refuse to be switched off. It starts as a plain toggle and then changes kind,
// so both kinds fill the same basic fields. The caller works out canTurnOff; here it is only
// carried along.
SettingsRow guarded(const QString& key, const QString& title, const QString& subtitle, bool isOn, bool canTurnOff,
                    const QString& blockedMessage, const SettingsPaneInputs& inputs)
{
    SettingsRow row = toggle(key, title, subtitle, isOn);
    row.kind = Kind::GuardedToggle;
    row.canTurnOff = canTurnOff;
    row.blockedMessage = blockedMessage;
    // The message is filled in at all times but shown only for a row whose key is among the
    // refused ones, so the row's key must be the same string that is recorded there.
    row.showsBlockedMessage = inputs.refusedGuardedRows.contains(key);
    return row;
}

SettingsRow action(const QString& key, const QString& title, const QString& subtitle, const QString& button, const QString& symbol)
{
    SettingsRow row;
    row.kind = Kind::Action;
    row.key = key;
    row.title = title;
    row.subtitle = subtitle;
    row.buttonTitle = button;
    row.symbol = symbol;
    return row;
}

// Finds the id by comparing the raw value of each known binding. The match is exact, and a string
// that belongs to no binding gives nullopt, which the picker passes on to the conflict's message.
std::optional<ShortcutBindingID> bindingWithRawValue(const QString& raw)
{
    for (ShortcutBindingID id : ShortcutBindingIDs::all()) {
        if (ShortcutBindingIDs::rawValue(id) == raw)
            return id;
    }
    return std::nullopt;
}

// Builds a choice between stored keys. Options and selection stay raw, while optionLabels and
// selectionLabel hold the display texts; optionLabels has one entry per option in the same order,
// so the two lists can be read by index. An empty bindingId means that the setting is not a
// shortcut, which skips the in-use marks and the conflict lookup.
SettingsRow picker(const QString& key, const QString& bindingId, const QString& title, const QString& prefix, const QStringList& options,
                   const QString& selection, const SettingsPaneInputs& inputs)
{
    SettingsRow row;
    row.kind = Kind::Picker;
    row.key = key;
    row.bindingId = bindingId;
    row.title = title;
    row.prefix = prefix;
    row.options = options;
    row.selection = selection;
    // The callbacks in the inputs are optional. Calling an empty std::function throws, so each one
    // is tested before use.
    const QStringList inUse = (!bindingId.isEmpty() && inputs.inUseOptions) ? inputs.inUseOptions(bindingId) : QStringList();
    // Without a formatter the raw key is its own label. The lambda's parameter hides the row key
    // of the same name, and the captured reference is used only during this call.
    auto display = [&inputs](const QString& key) { return inputs.keyDisplayName ? inputs.keyDisplayName(key) : key; };
    for (const QString& option : options) {
        // The current choice is never marked as taken, even if the callback lists it. With options
        // L, C, T, selection L and L and C in use, only C becomes unavailable and reads "C (in
        // use)".
        const bool used = inUse.contains(option) && option != selection;
        row.optionLabels << SettingOptionLabel::optionLabel(display(option), used);
        if (used)
            row.unavailable << option;
    }
    if (!bindingId.isEmpty() && inputs.primaryConflict) {
        // With no conflict both fields keep their defaults. The severity travels as a name, which
        // SettingConflictStyle::severityFromName can turn back into the enum.
        if (const std::optional<ShortcutConflict> conflict = inputs.primaryConflict(bindingId)) {
            row.conflictSeverity = SettingConflictStyle::severityName(conflict->severity);
            row.conflictMessage = conflict->inlineMessage(bindingWithRawValue(bindingId));
        }
    }
    // Made from the selection itself and not looked up among the options, so a stored key that is
    // not on offer still shows. The display name is found first and shortened afterwards; the
    // other way round, the formatter could be handed a cut key.
    row.selectionLabel = SettingOptionLabel::singleLine(display(selection));
    return row;
}

SettingsRow slider(const QString& key, const QString& title, double value, double minimum, double maximum, const QString& suffix)
{
    SettingsRow row;
    row.kind = Kind::Slider;
    row.key = key;
    row.title = title;
    row.minimum = minimum;
    row.maximum = maximum;
    row.suffix = suffix;
    row.value = SettingSliderFormat::displayedValue(value, minimum, maximum);
    // Formats the clamped value, so the number and the slider position agree. A stored 90 in a
    // range of 0 to 60 with suffix "m" gives the value 60 and the text "60m".
    row.valueText = SettingSliderFormat::formattedValue(row.value, suffix);
    return row;
}

SettingsRow readOnly(const QString& title, const QString& value)
{
    SettingsRow row;
    row.kind = Kind::ReadOnly;
    row.title = title;
    // The text goes into selectionLabel, as it does for a picker; value is the slider's number.
    row.selectionLabel = value;
    return row;
}

// The choices shared by the Live, Clipboard, Settings and Shortcut help pickers. Tasks and Mirror
// offer the same six keys in an order of their own, so a key added here has to be added to those
// lists too.
const QStringList kLayerOptions{QStringLiteral("L"), QStringLiteral("C"), QStringLiteral("T"),
                                QStringLiteral("G"), QStringLiteral("M"), QStringLiteral(".")};

QList<SettingsRow> generalRows(const SettingsStore& s, const SettingsPaneInputs& in)
{
    QList<SettingsRow> rows;
    rows << caption(QStringLiteral("Kalvor opens from the notch on your display"));
    rows << toggle(QStringLiteral("openAtLogin"), QStringLiteral("Open at Login"),
                   QStringLiteral("Start Kalvor automatically when you log in"), s.openAtLogin());
    rows << toggle(QStringLiteral("hoverEnabled"), QStringLiteral("Open on hover"), QStringLiteral("Open when cursor approaches the notch"),
                   s.hoverEnabled());
    rows << toggle(QStringLiteral("keepWindowOpen"), QStringLiteral("Keep window open"),
                   QStringLiteral("Do not close Kalvor when clicking outside or switching apps"), s.keepWindowOpen());
    rows << toggle(QStringLiteral("externalTeaserEnabled"), QStringLiteral("External hover glow"),
                   QStringLiteral("Show a glow when the cursor approaches the top on external displays"), s.externalTeaserEnabled());
    rows << header(QStringLiteral("Updates"));
    // Subtitle and button title are both derived from the same version string, so the row switches
    // between checking and updating as a whole.
    rows << action(QStringLiteral("checkForUpdates"), QStringLiteral("Kalvor ") + in.shortVersion,
                   SettingsPaneContent::updateSubtitle(in.availableUpdateVersion),
                   SettingsPaneContent::updateButtonTitle(in.availableUpdateVersion), QStringLiteral("arrow.triangle.2.circlepath"));
    return rows;
}

QList<SettingsRow> liveRows(const SettingsStore& s, const SettingsPaneInputs& in)
{
    QList<SettingsRow> rows;
    // Each of the three Live toggles asks whether another section would remain before it may be
    // switched off, and its message names the other two as the way out.
    rows << guarded(QStringLiteral("calendarIntegrationEnabled"), QStringLiteral("Calendar"),
                    QStringLiteral("Show current and upcoming events in Live"), s.calendarIntegrationEnabled(),
                    SettingsPaneContent::canDisableCalendar(s),
                    QStringLiteral("Live needs at least one section. Enable Now playing or Upcoming tasks first"), in);
    // Denied access matters only while the calendar is switched on, so the row goes away with the
    // toggle.
    if (s.calendarIntegrationEnabled() && in.calendarAccessDenied) {
        rows << action(QStringLiteral("openCalendarSettings"), QStringLiteral("Calendar access"),
                       QStringLiteral("Allow Kalvor to read events in Settings"), QStringLiteral("Open Settings"),
                       QStringLiteral("calendar.badge.exclamationmark"));
    }
    rows << guarded(QStringLiteral("nowPlayingIntegrationEnabled"), QStringLiteral("Now playing"),
                    QStringLiteral("Show music playback and output device in Live"), s.nowPlayingIntegrationEnabled(),
                    SettingsPaneContent::canDisableNowPlaying(s),
                    QStringLiteral("Live needs at least one section. Enable Calendar or Upcoming tasks first"), in);
    // Read once because it decides the subtitle, the blocked message and whether the row is
    // enabled; these three have to agree.
    const bool quickTasks = s.quickTasksEnabled();
    SettingsRow tasks = guarded(QStringLiteral("showUpcomingTasksInLive"), QStringLiteral("Upcoming tasks"),
                                quickTasks ? QStringLiteral("Show upcoming tasks below calendar and media in Live")
                                           : QStringLiteral("Enable Quick Tasks in the Tasks section to show tasks in Live"),
                                s.showUpcomingTasksInLive(), SettingsPaneContent::canDisableUpcomingTasks(s),
                                quickTasks ? QStringLiteral("Live needs at least one section. Enable Calendar or Now playing first")
                                           : QStringLiteral("Enable Quick Tasks in the Tasks section first"),
                                in);
    // Set after guarded(), which leaves enabled at its default. With Quick Tasks off the row is
    // still listed but disabled, and its subtitle says where to switch them on.
    tasks.enabled = quickTasks;
    rows << tasks;
    return rows;
}

QList<SettingsRow> clipboardRows(const SettingsStore& s, const SettingsPaneInputs& in)
{
    QList<SettingsRow> rows;
    rows << toggle(QStringLiteral("clipboardEnabled"), QStringLiteral("Capture history"),
                   QStringLiteral("Clipboard data is stored locally in ") + in.dataFolderDisplay, s.clipboardEnabled());
    // The stored values name the keys by their place; the picker names them as the keyboard does.
    SettingsPaneInputs deleteKeys = in;
    // Set on a local copy, so the caller's formatter stays as it is for the other sections. The
    // copy brings the in-use and conflict callbacks along, so those checks work here as in any
    // other picker.
    deleteKeys.keyDisplayName = &KeyNameFormatter::deleteShortcutName;
    rows << picker(QStringLiteral("clipboardDeleteShortcutKey"), QStringLiteral("clipboardDelete"), QStringLiteral("Delete item"), QString(),
                   {QStringLiteral("Delete"), QStringLiteral("Backspace"), QStringLiteral("⌘Delete"), QStringLiteral("⌘Backspace")},
                   s.clipboardDeleteShortcutKey(), deleteKeys);
    return rows;
}

QList<SettingsRow> tasksRows(const SettingsStore& s, const SettingsPaneInputs& in)
{
    QList<SettingsRow> rows;
    rows << toggle(QStringLiteral("quickTasksEnabled"), QStringLiteral("Enable Quick Tasks"),
                   QStringLiteral("Keep lightweight tasks available inside Kalvor"), s.quickTasksEnabled());
    rows << picker(QStringLiteral("quickAddTaskShortcutKey"), QStringLiteral("quickAdd"), QStringLiteral("Quick Add Task"), in.quickAddPrefix,
                   {QStringLiteral("T"), QStringLiteral("L"), QStringLiteral("C"), QStringLiteral("G"), QStringLiteral("M"), QStringLiteral(".")},
                   s.quickAddTaskShortcutKey(), in);
    rows << caption(QStringLiteral("Works from any app. Select text first to use it as the task title."));
    rows << header(QStringLiteral("Snooze"));
    SettingsRow presets;
    presets.kind = Kind::SnoozePresets;
    presets.key = QStringLiteral("snoozePresets");
    // Holds every preset, whether on or off, so that one switched off can still be listed and
    // switched on again.
    presets.options = SettingsStore::snoozePresetRawValues();
    presets.unavailable.clear();
    // In this row unavailable means switched off, whereas in a picker it means taken by another
    // binding. Code that reads the field has to look at the kind first.
    for (const QString& option : presets.options) {
        if (!s.isSnoozePresetEnabled(option))
            presets.unavailable << option; // the presets that are off
    }
    presets.blockedMessage = in.snoozePresetBlockedMessage;
    // The message itself is the switch: an empty one means there is nothing to show, so no
    // separate flag has to be kept in step with it.
    presets.showsBlockedMessage = !in.snoozePresetBlockedMessage.isEmpty();
    rows << presets;
    // The empty binding id marks this as an ordinary choice, so no option is labelled as in use
    // and no conflict is looked up. Only enabled presets are offered here, unlike in the row
    // above.
    rows << picker(QStringLiteral("defaultTaskSnoozeOptionRawValue"), QString(), QStringLiteral("Default snooze"),
                   QStringLiteral("Quick Add and keyboard snooze use "), SettingsPaneContent::defaultSnoozeOptions(s),
                   s.defaultTaskSnoozeOptionRawValue(), in);
    rows << header(QStringLiteral("Tasks tab shortcuts"));
    rows << picker(QStringLiteral("completeTaskShortcutKey"), QStringLiteral("tasksComplete"), QStringLiteral("Complete task"),
                   QStringLiteral("Press "), {QStringLiteral("↩"), QStringLiteral("C"), QStringLiteral("D")}, s.completeTaskShortcutKey(), in);
    rows << picker(QStringLiteral("snoozeTaskShortcutKey"), QStringLiteral("tasksSnooze"), QStringLiteral("Snooze task"), QStringLiteral("Press "),
                   {QStringLiteral("S"), QStringLiteral("Z"), QStringLiteral("H")}, s.snoozeTaskShortcutKey(), in);
    rows << header(QStringLiteral("Reminders"));
    rows << toggle(QStringLiteral("taskRemindersEnabled"), QStringLiteral("Due reminders"),
                   QStringLiteral("Show a compact notch pill when tasks are due or overdue"), s.taskRemindersEnabled());
    // Zero is a valid lead time and shows as "0m".
    rows << slider(QStringLiteral("taskReminderLeadMinutes"), QStringLiteral("Reminder lead time"), s.taskReminderLeadMinutes(), 0, 60,
                   QStringLiteral("m"));
    // The lower bound is one day, so a stored 0 is shown as "1d" while the store keeps its 0.
    rows << slider(QStringLiteral("autoArchiveCompletedTasksAfterDays"), QStringLiteral("Auto-archive completed"),
                   s.autoArchiveCompletedTasksAfterDays(), 1, 90, QStringLiteral("d"));
    return rows;
}

QList<SettingsRow> shortcutRows(const SettingsStore& s, const SettingsPaneInputs& in)
{
    QList<SettingsRow> rows;
    // The card leads the section and exists only while there are conflicts of error severity. With
    // two of them the title reads "2 shortcut issues need a fix".
    if (!in.errorConflicts.isEmpty()) {
        // The fix button shows only when the automatic fix can resolve something.
        SettingsRow card;
        card.kind = Kind::ResolveCard;
        card.key = QStringLiteral("resolveConflicts");
        card.title = ConflictCardText::headline(in.errorConflicts.size());
        card.subtitle = ConflictCardText::detail(in.errorConflicts, in.canAutoFixConflicts);
        card.symbol = SettingConflictStyle::symbol(ShortcutConflictSeverity::error);
        // An empty button title stands for no button; the card and its message stay.
        card.buttonTitle = in.canAutoFixConflicts ? QStringLiteral("Fix for me") : QString();
        rows << card;
    }
    rows << toggle(QStringLiteral("optionLayerShortcutsEnabled"), QStringLiteral("Focused command mode"),
                   QStringLiteral("Hover or double-tap Alt to focus Kalvor, then press C/L/T/M/G/."), s.optionLayerShortcutsEnabled());
    rows << toggle(QStringLiteral("alwaysDisplayCommandStrip"), QStringLiteral("Always display command strip"),
                   QStringLiteral("Show the helper row every time you double-tap Alt (after you’ve learned the keys)"),
                   s.alwaysDisplayCommandStrip());
    rows << action(QStringLiteral("showShortcutHelp"), QStringLiteral("Shortcut guide"),
                   QStringLiteral("Browse every key inside the island — same as Alt, Alt, ."), QStringLiteral("Show"), QStringLiteral("keyboard"));
    SettingsRow disclosure;
    disclosure.kind = Kind::Disclosure;
    disclosure.key = QStringLiteral("customizeKeys");
    disclosure.title = QStringLiteral("Customize keys");
    disclosure.subtitle = QStringLiteral("Remap Live, Clipboard, Tasks, and other Alt chords");
    // For this kind isOn means unfolded. The state comes from the inputs and not from the
    // settings, and it also decides whether the rows below are built at all.
    disclosure.isOn = in.showsShortcutCustomization;
    rows << disclosure;
    if (in.showsShortcutCustomization) {
        const QString prefix = QStringLiteral("Alt, Alt, ");
        // One line of the table below. The three literals are converted with fromLatin1, so they
        // have to stay within Latin-1; the option lists use QStringLiteral and are not bound by
        // this.
        struct Layer {
            const char* title;
            const char* binding;
            const char* key;
            QString value;
            QStringList options;
        };
        // The order here is the order on screen. Each binding string has to equal a raw value of
        // ShortcutBindingIDs, since the picker looks it up to word the conflict message; a
        // misspelt one would still build a row, but with no id for that message.
        const QList<Layer> layers{
            {"Live", "optionLayerLive", "liveShortcutKey", s.liveShortcutKey(), kLayerOptions},
            {"Clipboard", "optionLayerClipboard", "clipboardShortcutKey", s.clipboardShortcutKey(), kLayerOptions},
            {"Tasks", "optionLayerTasks", "tasksShortcutKey", s.tasksShortcutKey(), {QStringLiteral("T"), QStringLiteral("L"), QStringLiteral("C"), QStringLiteral("G"), QStringLiteral("M"), QStringLiteral(".")}},
            {"Settings", "optionLayerSettings", "settingsShortcutKey", s.settingsShortcutKey(), kLayerOptions},
            {"Mirror", "optionLayerMirror", "mirrorShortcutKey", s.mirrorShortcutKey(), {QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("G"), QStringLiteral(".")}},
            {"Shortcut help", "optionLayerHelp", "shortcutHelpKey", s.shortcutHelpKey(), kLayerOptions},
        };
        for (const Layer& layer : layers) {
            SettingsRow row = picker(QString::fromLatin1(layer.key), QString::fromLatin1(layer.binding), QString::fromLatin1(layer.title), prefix,
                                     layer.options, layer.value, in);
            // picker() knows nothing of nesting, so the mark is added afterwards. It is what tells
            // these rows and the closing note apart from the section's own rows.
            row.nested = true;
            rows << row;
        }
        SettingsRow note = caption(QStringLiteral("Opens a guide to Kalvor’s shortcuts inside the island."));
        note.nested = true;
        rows << note;
    }
    // Stands outside the disclosure, so it appears whether or not the keys are unfolded. With the
    // shortcut layer off the permission is not asked for here, even if it is missing.
    if (s.optionLayerShortcutsEnabled() && !s.shortcutPermissionGranted()) {
        rows << action(QStringLiteral("openInputMonitoringSettings"), QStringLiteral("Input Monitoring"),
                       QStringLiteral("Allow Kalvor to see Alt taps for the smart shortcut layer"), QStringLiteral("Open Settings"),
                       QStringLiteral("keyboard.badge.eye"));
    }
    // Named and shortened in the same way as the selection of the picker below, so both show the
    // same text. A stored "Space" without a formatter gives "Use Hyper+Space to toggle, …".
    const QString fallbackKey = in.keyDisplayName ? in.keyDisplayName(s.fallbackShortcutKey()) : s.fallbackShortcutKey();
    rows << toggle(QStringLiteral("fallbackShortcutEnabled"), QStringLiteral("Fallback shortcuts"),
                   QStringLiteral("Use Hyper+") + SettingOptionLabel::singleLine(fallbackKey)
                       + QStringLiteral(" to toggle, or Hyper+section key to navigate directly"),
                   s.fallbackShortcutEnabled());
    rows << picker(QStringLiteral("fallbackShortcutKey"), QStringLiteral("hyperToggle"), QStringLiteral("Fallback key"), QStringLiteral("Hyper+"),
                   {QStringLiteral("Space"), QStringLiteral("L"), QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("G"), QStringLiteral("M"),
                    QStringLiteral(".")},
                   s.fallbackShortcutKey(), in);
    rows << readOnly(QStringLiteral("Show command strip"), QStringLiteral("Double-tap Alt"));
    return rows;
}

// Shows one permission in two forms. When granted, the subtitle gains "Granted — ", the given
// symbol gives way to the check mark and the button opens the settings; otherwise the button reads
// "Enable". The key is the same in both, so the handler of the action cannot tell them apart by
// key.
SettingsRow permissionRow(const QString& key, const QString& title, const QString& subtitle, const QString& symbol, bool granted)
{
    SettingsRow row = action(key, title, granted ? QStringLiteral("Granted — ") + subtitle : subtitle,
                             granted ? QStringLiteral("Open Settings") : QStringLiteral("Enable"),
                             granted ? QStringLiteral("checkmark.shield.fill") : symbol);
    row.iconTint = granted ? QStringLiteral("green") : QStringLiteral("orange");
    row.iconProminent = granted;
    // An action row has no switch; isOn carries the granted state so that a reader need not take
    // it from the texts.
    row.isOn = granted;
    return row;
}

QList<SettingsRow> permissionRows(const SettingsPaneInputs& in)
{
    QList<SettingsRow> rows;
    rows << header(QStringLiteral("Essentials"));
    rows << permissionRow(QStringLiteral("inputMonitoring"), QStringLiteral("Input Monitoring"),
                          QStringLiteral("Double-tap Alt to open Kalvor from anywhere"), QStringLiteral("keyboard.badge.eye"),
                          in.inputMonitoringGranted);
    rows << permissionRow(QStringLiteral("accessibility"), QStringLiteral("Accessibility"),
                          QStringLiteral("Quick Add can capture text you select in other apps"), QStringLiteral("hand.point.up.left.fill"),
                          in.accessibilityGranted);
    rows << header(QStringLiteral("Setup"));
    rows << action(QStringLiteral("openPermissionsOnboarding"), QStringLiteral("Permissions guide"),
                   QStringLiteral("Walk through Kalvor's first-run setup again"), QStringLiteral("Open"),
                   QStringLiteral("sparkles.rectangle.stack"));
    SettingsRow footnote;
    footnote.kind = Kind::Footnote;
    footnote.title = QStringLiteral("Calendar, Mirror, and media controls ask when you use those features");
    rows << footnote;
    return rows;
}

// Depends on the inputs alone. The identity and version rows are always there, while the support
// and web rows come and go with what the build provides.
QList<SettingsRow> aboutRows(const SettingsPaneInputs& in)
{
    QList<SettingsRow> rows;
    SettingsRow identity;
    identity.kind = Kind::AboutHeader;
    identity.title = QStringLiteral("Kalvor");
    identity.subtitle = QStringLiteral("The computer utility that lives in your notch.");
    rows << identity;
    rows << header(QStringLiteral("Version"));
    rows << readOnly(QStringLiteral("Kalvor"), SettingsPaneContent::versionSummary(in.shortVersion, in.buildVersion));
    // A build without an address leaves out the rows it cannot serve, and a header left alone.
    if (in.hasSupportMail) {
        rows << header(QStringLiteral("Need a hand?"));
        // The key stays the same after copying; only subtitle and button title change, so the row
        // keeps its identity while it confirms the copy.
        rows << action(QStringLiteral("supportMail"), QStringLiteral("Email Support"),
                       in.supportMailCopied ? QStringLiteral("Paste it into Gmail or Mail")
                                            : QStringLiteral("We’ll tuck in a few computer details so you don’t have to retype them."),
                       in.supportMailCopied ? QStringLiteral("Copied") : QStringLiteral("Write"), QStringLiteral("envelope"));
    }
    // Collected apart from rows, because whether the header is needed is known only after all
    // three addresses have been tested.
    QList<SettingsRow> web;
    if (!in.supportPageUrl.isEmpty())
        web << action(QStringLiteral("openSupportPage"), QStringLiteral("Support page"), QStringLiteral("Guides, shortcuts and answers to common questions"),
                      QStringLiteral("Open"), QStringLiteral("lifepreserver"));
    // Only the host is shown. QUrl finds one only when the string has a scheme or a leading "//";
    // a bare name is parsed as a path and leaves the subtitle empty.
    if (!in.websiteUrl.isEmpty())
        web << action(QStringLiteral("openWebsite"), QStringLiteral("Website"), QUrl(in.websiteUrl).host(), QStringLiteral("Open"),
                      QStringLiteral("globe"));
    if (!in.privacyUrl.isEmpty())
        web << action(QStringLiteral("openPrivacy"), QStringLiteral("Privacy"), QStringLiteral("What Kalvor stores on your computer"),
                      QStringLiteral("Open"), QStringLiteral("hand.raised"));
    // Appending a QList to a QList adds its elements one by one, so the links follow the header in
    // the order they were collected.
    if (!web.isEmpty())
        rows << header(QStringLiteral("Around the web")) << web;
    return rows;
}

} // namespace

QList<SettingsRow> SettingsPaneContent::rows(SettingsPanelSection section, const SettingsStore& settings, const SettingsPaneInputs& inputs)
{
    // There is no default case, so a compiler that warns about switches can point out a section
    // added to the enum but not here. A value outside the enum ends in the empty list below.
    switch (section) {
    case SettingsPanelSection::General:
        return generalRows(settings, inputs);
    case SettingsPanelSection::Live:
        return liveRows(settings, inputs);
    case SettingsPanelSection::Clipboard:
        return clipboardRows(settings, inputs);
    case SettingsPanelSection::Tasks:
        return tasksRows(settings, inputs);
    case SettingsPanelSection::Shortcut:
        return shortcutRows(settings, inputs);
    case SettingsPanelSection::Permissions:
        return permissionRows(inputs);
    case SettingsPanelSection::About:
        return aboutRows(inputs);
    }
    return {};
}

QString SettingsPaneContent::updateSubtitle(const QString& availableVersion)
{
    // A version of blanks counts as no update. " 2.1 " becomes "Version 2.1 is available".
    const QString version = availableVersion.trimmed();
    return version.isEmpty() ? QString() : QStringLiteral("Version ") + version + QStringLiteral(" is available");
}

QString SettingsPaneContent::updateButtonTitle(const QString& availableVersion)
{
    // Uses the same trimmed test as updateSubtitle, so "Update Now" never appears beside an empty
    // subtitle.
    return availableVersion.trimmed().isEmpty() ? QStringLiteral("Check for Updates") : QStringLiteral("Update Now");
}

// "1.2" with build "45" gives "1.2 (build 45)". A blank version is replaced by a dash, so a build
// number still shows as "— (build 45)", and a blank build leaves out the brackets.
QString SettingsPaneContent::versionSummary(const QString& shortVersion, const QString& build)
{
    const QString version = shortVersion.trimmed().isEmpty() ? QStringLiteral("—") : shortVersion.trimmed();
    const QString trimmedBuild = build.trimmed();
    return trimmedBuild.isEmpty() ? version : version + QStringLiteral(" (build ") + trimmedBuild + QStringLiteral(")");
}

QStringList SettingsPaneContent::defaultSnoozeOptions(const SettingsStore& settings)
{
    return settings.enabledSnoozePresets();
}

// Looks only at the other two sections, not at the calendar's own state. With now playing off and
// no tasks shown in Live the answer is false, because switching the calendar off would leave Live
// empty.
bool SettingsPaneContent::canDisableCalendar(const SettingsStore& s)
{
    return s.nowPlayingIntegrationEnabled() || s.showsTasksInLive();
}

bool SettingsPaneContent::canDisableNowPlaying(const SettingsStore& s)
{
    return s.calendarIntegrationEnabled() || s.showsTasksInLive();
}

// False whenever Quick Tasks are off, even with both other sections on. liveRows disables the row
// in that case and gives a message about Quick Tasks, so the two conditions have to change
// together.
bool SettingsPaneContent::canDisableUpcomingTasks(const SettingsStore& s)
{
    return s.quickTasksEnabled() && (s.calendarIntegrationEnabled() || s.nowPlayingIntegrationEnabled());
}
