#pragma once

#include "features/clipboard/ClipboardItem.h"
#include "platform/PasteboardContents.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// Turns what the pasteboard held into one clip, or decides there is nothing to record. Files
// come first, then text (a link when it reads as a URL with a scheme), then images, then any
// other content, named after its first type. The clip has no source application and no snapshot
// yet; the capture service adds both. Pure apart from reading the files the content names
// (thumbnails, image files), so it runs on a worker thread.
struct ClipboardItemBuilder {
    // Longest text classified as code or prose; longer texts are judged by their beginning.
    static constexpr int maxClassifiedCharacters = 100000;

    static std::optional<ClipboardItem> make(const PasteboardContents& contents, bool preferRemoteImages, const QDateTime& now,
                                             const QUuid& id = QUuid::createUuid());
    // An image clip from image data on the pasteboard (PNG, JPEG, HEIC, WebP, GIF, TIFF in that
    // order) or from an image file it names; never a file-type icon.
    static std::optional<ClipboardItem> makeImageItem(const PasteboardContents& contents, const QDateTime& now, const QUuid& id);
    static std::optional<ClipboardItem> makeFileItem(const QUrl& url, const QDateTime& now, const QUuid& id);

    // The first type of the list, in order, whose identifier contains one of the tokens swift,
    // source-code, json, shell, bash, python, script, css, yaml (the token order wins).
    static std::optional<QString> preferredStringContentUTI(const QStringList& types);
    // The first type that is an image type.
    static std::optional<QString> preferredImageContentUTI(const QStringList& types);
    // The first line (split at any line break) cut to `maxLength` characters with a trailing "…".
    static QString firstLine(const QString& text, int maxLength);
    // "public.utf8-plain-text" -> "Utf8-Plain-Text": first letter of each word upper case.
    static QString capitalizedWords(const QString& text);
    // Classifies the clip's preview (or title) and stores the result in it.
    static void applyClassification(ClipboardItem& item);
};
