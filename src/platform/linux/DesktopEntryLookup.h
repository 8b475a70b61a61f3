#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Desktop files (freedesktop Desktop Entry) in the XDG application folders: the one lookup every
// caller shares. Safe from any thread.
struct DesktopEntryLookup {
    struct Entry {
        QString id;
        QString path;
        QString name;
        QString icon;
        QString startupWMClass;
    };

    // The XDG application folders, the user's own first.
    static QStringList applicationDirectories();
    // The [Desktop Entry] group of a desktop file: the localised Name, Icon and StartupWMClass;
    // none for a hidden entry or a file that cannot be read (or beyond 1 MB).
    static std::optional<Entry> parse(const QString& path, const QString& id, const QString& localeName);
    // A plain desktop id: letters, digits, '-', '_' and '.', no path, no ".desktop" suffix needed.
    static bool isPlainId(const QString& id);
    // The entry of a desktop id (with or without ".desktop"; '-' may stand for a subfolder), from
    // the first application folder holding it.
    static std::optional<Entry> find(const QString& id, const QString& localeName = QString());
};
