#pragma once

#include "features/clipboard/ClipboardItem.h"
#include "platform/ContentTypes.h"

// What kind of content a clip holds, for the decisions of cards and the preview: a file clip is
// judged by its file's name (never by reading it: this runs on the GUI thread), any clip by its
// recorded content type.
struct ClipboardItemContentType {
    // The file clip's local path, if it names one.
    static std::optional<QString> localPath(const ClipboardItem& item);
    static bool conforms(const ClipboardItem& item, ContentTypes::Category category);
    // Audio or video a media player plays.
    static bool isPlayableMedia(const ClipboardItem& item) { return conforms(item, ContentTypes::Category::AudioVisual); }
};
