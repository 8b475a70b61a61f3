#pragma once

#include <QString>
#include <functional>

// Whether an application's desktop entry names an icon, by desktop-file id ("org.gnome.TextEditor",
// without ".desktop"). The history leaves a clip's copy of its source application's icon out of
// the files when the desktop entry can give the icon again.
class ClipboardDesktopIconLookup {
public:
    using Resolver = std::function<bool(const QString& desktopFileId)>;

    // Looks the id up in the applications folders of the XDG data folders (a "vendor-name" id also
    // as vendor/name.desktop) and reads the [Desktop Entry] group's Icon key. Answers are kept for
    // the life of the resolver. Safe to call from one worker thread at a time.
    static Resolver system();

    // One desktop file's answer: it has a [Desktop Entry] group with a non-empty Icon key and is not
    // hidden.
    static bool desktopFileHasIcon(const QString& path);
};
