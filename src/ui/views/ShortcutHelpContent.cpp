/*
 * Builds the text of the shortcut help from a settings object and keeps nothing between calls, so
 * a caller has to ask again after a setting changes. sections() appends sections in a fixed order
 * and leaves out those whose feature is switched off; columnSections() then deals that list out to
 * two columns. The two are tied together only by the section id strings, so an id changed in one
 * place has to be changed in the other or its section drops out of the sheet.
 */
#include "ShortcutHelpContent.h"

#include "core/KeyNameFormatter.h"
#include "core/SettingsStore.h"
#include "core/ShortcutChordNames.h"
#include "features/clipboard/store/ClipboardCommandStripPolicy.h"

namespace {
using Row = ShortcutHelpContent::Row;
using Section = ShortcutHelpContent::Section;
using Join = ShortcutHelpContent::KeyJoin;

// Formats the caps here, in one place, so the rows below can be written with raw key names and
// symbols.
Row row(const QString& id, const QStringList& keys, Join join, const QString& label)
{
    return {id, KeyNameFormatter::displayNames(keys), join, label};
}
} // namespace

QString ShortcutHelpContent::deleteKeyLabel(const QString& key)
{
    return ClipboardCommandStripPolicy::deleteKeyLabel(key);
}

QList<Section> ShortcutHelpContent::sections(const SettingsStore& s)
{
    QList<Section> result;

    Section open{QStringLiteral("open"), QStringLiteral("Open"), {}};
    // The global chords are named as they are grabbed (ShortcutChordNames); hand-edited long keys are
    // cut.
    open.rows << row(QStringLiteral("open-option"), ShortcutChordNames::doubleTapCaps(), Join::Comma,
                     QStringLiteral("Open Kalvor from anywhere"));
    // The first row is unconditional, so this section is never empty; the second depends on the
    // fallback shortcut being enabled.
    if (s.fallbackShortcutEnabled())
        open.rows << row(QStringLiteral("hyper-toggle"),
                         {QStringLiteral("Hyper"), ShortcutChordNames::shownKey(s.fallbackShortcutKey())}, Join::Plus,
                         QStringLiteral("Toggle Kalvor"));
    result << open;

    if (s.quickTasksEnabled()) {
        Section anywhere{QStringLiteral("anywhere"), QStringLiteral("From anywhere"), {}};
        // The key is appended to the modifier list, so the modifiers come first and the key is the
        // last cap. It is upper-cased before shownKey() sees it: a stored "n" is passed on as "N".
        anywhere.rows << row(QStringLiteral("quick-add"),
                             ShortcutChordNames::quickAddModifierCaps()
                                 << ShortcutChordNames::shownKey(s.quickAddTaskShortcutKey().toUpper()),
                             Join::Plus, QStringLiteral("New task — selected text becomes the title"));
        result << anywhere;
    }

    Section go{QStringLiteral("go"), QStringLiteral("Go"), {}};
    // Wraps a single key as a one-cap list, so the Plus join in these rows has nothing to join.
    const auto cap = [](const QString& key) { return QStringList{ShortcutChordNames::shownKey(key.toUpper())}; };
    go.rows << row(QStringLiteral("go-live"), cap(s.liveShortcutKey()), Join::Plus, QStringLiteral("Live"))
            << row(QStringLiteral("go-clipboard"), cap(s.clipboardShortcutKey()), Join::Plus, QStringLiteral("Clipboard"))
            << row(QStringLiteral("go-tasks"), cap(s.tasksShortcutKey()), Join::Plus, QStringLiteral("Tasks"))
            << row(QStringLiteral("go-mirror"), cap(s.mirrorShortcutKey()), Join::Plus, QStringLiteral("Mirror"))
            << row(QStringLiteral("go-settings"), cap(s.settingsShortcutKey()), Join::Plus, QStringLiteral("Settings"));
    result << go;

    // These ids and labels are fixed; of the keys, only the delete key comes from the settings.
    // "1–9" is one cap standing for a range, and row() turns the ⌘ beside it into the desktop's
    // name.
    if (s.clipboardEnabled()) {
        Section clipboard{QStringLiteral("clipboard"), QStringLiteral("Clipboard"), {}};
        clipboard.rows << row(QStringLiteral("clip-move"), {QStringLiteral("←"), QStringLiteral("→")}, Join::Plus,
                              QStringLiteral("Move selection"))
                       << row(QStringLiteral("clip-preview"), {QStringLiteral("Space")}, Join::Plus,
                              QStringLiteral("Preview"))
                       << row(QStringLiteral("clip-copy"), {QStringLiteral("↵")}, Join::Plus, QStringLiteral("Copy"))
                       << row(QStringLiteral("clip-pin"), {QStringLiteral("P")}, Join::Plus,
                              QStringLiteral("Pin / unpin"))
                       << row(QStringLiteral("clip-delete"), {deleteKeyLabel(s.clipboardDeleteShortcutKey())},
                              Join::Plus, QStringLiteral("Delete"))
                       << row(QStringLiteral("clip-search"), {QStringLiteral("/")}, Join::Plus,
                              QStringLiteral("Search"))
                       << row(QStringLiteral("clip-quick"), {QStringLiteral("⌘"), QStringLiteral("1–9")}, Join::Plus,
                              QStringLiteral("Quick-copy visible card"));
        result << clipboard;
    }

    Section whileOpen{QStringLiteral("while-open"), QStringLiteral("While open"), {}};
    whileOpen.rows << row(QStringLiteral("arrows"), {QStringLiteral("←"), QStringLiteral("→")}, Join::Plus,
                          QStringLiteral("Move selection"));
    // Space is listed once at most. With the clipboard on it already appears above as Preview, so
    // the task meaning is shown only when the clipboard is off and tasks are on; with both off
    // there is no Space row.
    if (!s.clipboardEnabled() && s.quickTasksEnabled())
        whileOpen.rows << row(QStringLiteral("space"), {QStringLiteral("Space")}, Join::Plus,
                              QStringLiteral("Complete task"));
    whileOpen.rows << row(QStringLiteral("esc"), {QStringLiteral("Esc")}, Join::Plus, QStringLiteral("Close panel"));
    result << whileOpen;
    return result;
}

std::pair<QList<Section>, QList<Section>> ShortcutHelpContent::columnSections(const QList<Section>& sections)
{
    // The outer loop runs over the wanted ids, so the column follows their order and not that of
    // the input. The first section with a matching id wins, and an id without a match adds
    // nothing. With clipboard and tasks both off, the left column is open, go and the right one is
    // while-open.
    const auto pick = [&](const QStringList& ids) {
        QList<Section> column;
        for (const QString& id : ids) {
            for (const Section& section : sections) {
                if (section.id == id) {
                    column << section;
                    break;
                }
            }
        }
        return column;
    };
    return {pick({QStringLiteral("open"), QStringLiteral("go"), QStringLiteral("anywhere")}),
            pick({QStringLiteral("clipboard"), QStringLiteral("while-open")})};
}

// The key goes to shownKey() as stored, without the upper-casing that the caps in sections() get.
QString ShortcutHelpContent::dismissHint(const QString& helpKey)
{
    return QStringLiteral("Esc or ") + ShortcutChordNames::shownKey(helpKey) + QStringLiteral(" closes");
}
