#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class SettingsStore;

// What the shortcut help sheet lists, built from the current settings each time the sheet draws:
// sections of rows, each row a few key caps and what they do. Key caps are already in the
// desktop's names (KeyNameFormatter): the Alt double-tap, Ctrl for the quick-copy chord.
struct ShortcutHelpContent {
    enum class KeyJoin { Comma,
                         Plus };

    struct Row {
        QString id;
        QStringList keys;
        KeyJoin join = KeyJoin::Plus;
        QString label;
        bool operator==(const Row&) const = default;
    };

    struct Section {
        QString id;
        QString title;
        QList<Row> rows;
        bool operator==(const Section&) const = default;
    };

    static QList<Section> sections(const SettingsStore& settings);
    // Left: "open", "go", "anywhere"; right: "clipboard", "while-open"; each in that order, absent
    // ones skipped, any other id shown nowhere.
    static std::pair<QList<Section>, QList<Section>> columnSections(const QList<Section>& sections);
    static QString dismissHint(const QString& helpKey);
    // The key cap of the clipboard's delete shortcut, as the Clipboard tab's key strip shows it.
    static QString deleteKeyLabel(const QString& key);
};
