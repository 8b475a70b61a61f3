/*
 * Adapts the help content for QML by flattening its structs into variant lists and maps. Setting a
 * store connects its change signals to rebuild(), which recomputes both columns and the hint
 * together and then emits one contentChanged for all three. Without a store the columns are empty
 * and the hint names a default key.
 */
#include "ShortcutHelpSheetContent.h"

#include "ShortcutHelpContent.h"
#include "core/SettingsStore.h"

namespace {
// The map keys are the names QML reads, so renaming one here breaks the sheet without a compile
// error. The join goes out as a string because the enum is not exposed to QML.
QVariantList toVariant(const QList<ShortcutHelpContent::Section>& sections)
{
    QVariantList list;
    for (const auto& section : sections) {
        QVariantList rows;
        for (const auto& row : section.rows) {
            rows << QVariantMap{{QStringLiteral("id"), row.id},
                                {QStringLiteral("keys"), row.keys},
                                {QStringLiteral("join"), row.join == ShortcutHelpContent::KeyJoin::Comma
                                                             ? QStringLiteral("comma")
                                                             : QStringLiteral("plus")},
                                {QStringLiteral("label"), row.label}};
        }
        list << QVariantMap{{QStringLiteral("id"), section.id},
                            {QStringLiteral("title"), section.title},
                            {QStringLiteral("rows"), rows}};
    }
    return list;
}
} // namespace

ShortcutHelpSheetContent::ShortcutHelpSheetContent(QObject* parent)
    : QObject(parent)
{
    // Gives the hint its text before any store is set.
    rebuild();
}

QObject* ShortcutHelpSheetContent::settings() const
{
    return m_settings.data();
}

void ShortcutHelpSheetContent::setSettings(QObject* settings)
{
    // The cast yields null for null and for an object of another type, so either one detaches the
    // current store.
    auto* store = qobject_cast<SettingsStore*>(settings);
    if (m_settings == store)
        return;
    // Without this, the previous store would go on triggering rebuilds of content that no longer
    // comes from it.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = store;
    if (m_settings) {
        // These are the settings that sections() and dismissHint() are fed from. A setting newly
        // read there needs its signal added here, or the sheet stays stale until something else
        // changes.
        for (auto signal :
             {&SettingsStore::fallbackShortcutEnabledChanged, &SettingsStore::fallbackShortcutKeyChanged,
              &SettingsStore::quickTasksEnabledChanged, &SettingsStore::clipboardEnabledChanged,
              &SettingsStore::quickAddTaskShortcutKeyChanged, &SettingsStore::liveShortcutKeyChanged,
              &SettingsStore::clipboardShortcutKeyChanged, &SettingsStore::tasksShortcutKeyChanged,
              &SettingsStore::mirrorShortcutKeyChanged, &SettingsStore::settingsShortcutKeyChanged,
              &SettingsStore::clipboardDeleteShortcutKeyChanged, &SettingsStore::shortcutHelpKeyChanged})
            connect(m_settings, signal, this, &ShortcutHelpSheetContent::rebuild);
    }
    emit settingsChanged();
    rebuild();
}

void ShortcutHelpSheetContent::rebuild()
{
    if (!m_settings) {
        m_left.clear();
        m_right.clear();
        m_hint = ShortcutHelpContent::dismissHint(QStringLiteral("."));
        emit contentChanged();
        return;
    }
    const auto [left, right] = ShortcutHelpContent::columnSections(ShortcutHelpContent::sections(*m_settings));
    m_left = toVariant(left);
    m_right = toVariant(right);
    m_hint = ShortcutHelpContent::dismissHint(m_settings->shortcutHelpKey());
    emit contentChanged();
}
