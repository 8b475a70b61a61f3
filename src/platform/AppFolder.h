#pragma once

#include <QString>

// The application's data folder: <XDG data home>/Kalvor (~/.local/share/Kalvor). Every JSON file
// and the clipboard history live below it. Folders are created private (0700) and files are
// written private (0600).
class AppFolder {
public:
    static constexpr const char* folderName = "Kalvor";

    // <base>/Kalvor, where <base> is `base` or, when empty, the XDG data home (or the scratch
    // base set by setBaseOverride, used by the regression channel).
    static QString path(const QString& base = QString());
    // The XDG data home (or the override).
    static QString defaultBase();

    // Points every default-located store at another base folder for the rest of the process.
    static void setBaseOverride(const QString& base);

    // Creates `folder` and its missing parents; the folder itself gets mode 0700. Returns false
    // (with `error` set) when it cannot be created or is not a folder.
    static bool ensurePrivateFolder(const QString& folder, QString* error = nullptr);
    // Restricts an existing file to its owner (0600).
    static bool makePrivateFile(const QString& file);
    // Moves `file` (a link is moved itself, never its target) beside itself as
    // `<name>.corrupt-<UTC time>`, private. Returns the new path, or an empty string when the
    // file could not be moved.
    static QString keepAside(const QString& file);

    // `path` as people read it in a message: below `home` it starts with "~" ("~/.local/share/
    // Kalvor"); anywhere else it is returned as it is.
    static QString displayPath(const QString& path, const QString& home);
};
