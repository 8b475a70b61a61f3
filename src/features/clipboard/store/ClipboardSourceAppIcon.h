#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QImage>
#include <QString>

// The icon of the application a clip was copied from, for the card's source badge. In order:
// 1. the icon stored with the clip, unless it is a blank placeholder (under 8 pixels) or too large
//    to decode at once (over 1 MiB or 1024 x 1024 pixels);
// 2. for a clip from another device, the remote source's icon, and nothing further;
// 3. the installed application's icon, found through its desktop file in the XDG application
//    folders and loaded through ThemeIconLookup; kept per desktop id (64 icons, 8 MiB at 4 bytes a
//    pixel). A missing application or icon is not remembered, so one installed later is found.
// Safe from any thread.
struct ClipboardSourceAppIcon {
    static constexpr int blankPlaceholderLimit = 8;
    static constexpr int iconSize = 96;
    static constexpr int cacheCountLimit = 64;
    static constexpr qsizetype cacheByteLimit = qsizetype(8) << 20;
    static constexpr qsizetype storedIconByteLimit = qsizetype(1) << 20;
    static constexpr int storedIconPixelLimit = 1024;

    static QImage image(const ClipboardItem& item);
    // True when the larger side is below 8 pixels (7 x 7 is blank, 8 x 8 is not).
    static bool isBlankPlaceholder(const QImage& image);
    // The installed application's icon (step 3 alone); null when there is none.
    static QImage installedApplicationIcon(const QString& desktopID);
    static int cachedApplicationCount();
    static void clearCacheForTesting();
};
