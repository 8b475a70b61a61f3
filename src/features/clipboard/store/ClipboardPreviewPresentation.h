#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>

// What the preview overlay shows of a clip and how its header reads. Pure decisions over the clip
// and the images the caller already has (its stored thumbnail decoded, its card's image), so a
// test can judge them on images it draws. GUI thread: the icon-only file case loads the type's
// theme icon at the preview's render size.
struct ClipboardPreviewPresentation {
    // The six ways the body shows a clip, in the order they are decided.
    enum class Kind { Image,
                      QuickLook,
                      Code,
                      Text,
                      Link,
                      Fallback };
    // The header's source badge, in the order it is chosen.
    enum class SourceBadge { Icon,
                             Remote,
                             None,
                             AppDashed };

    Kind kind = Kind::Fallback;
    // Image: the picture the body starts from (see preferredStaticPreviewImage).
    QImage image;
    // QuickLook: the clip's stored file URL, unresolved; the body resolves it.
    QUrl fileURL;
    // Text and Code: the text; Link: the URL text.
    QString text;
    // Link: the large line ("Link" when the clip has no subtitle).
    QString linkSubtitle;

    bool operator==(const ClipboardPreviewPresentation&) const = default;

    // The preview's render size for icons in pixels: ceil(224 x 2 x scale), the expanded pane's
    // longest card side at the preview's oversampling; 896 when there is no screen (a scale that
    // is not a positive number).
    static int renderPixelSize(double backingScale);

    // The body for the clip, the first matching rule winning. `thumbnail` is the clip's stored
    // thumbnail decoded (null: none, or it did not decode). A clip shown as code with some text is
    // code at once: its colours arrive later from the highlighting thread.
    static ClipboardPreviewPresentation make(const ClipboardItem& item, const QImage& thumbnail, double backingScale);
    // The same at the primary screen's backing scale.
    static ClipboardPreviewPresentation make(const ClipboardItem& item, const QImage& thumbnail);

    // The still image an Image body shows: the card's image when it is a real picture of the
    // content (not an icon), else the presentation's own image.
    static QImage preferredStaticPreviewImage(const ClipboardItem& item, const QImage& cachedThumbnail, const QImage& presentationImage);

    // The header's kind symbol.
    static QString iconName(const ClipboardItem& item);
    // "<type> · <age>", and " · Pinch to zoom · scroll to pan" when the clip zooms.
    static QString headerSubtitle(const ClipboardItem& item, const QDateTime& now);
    static constexpr const char* zoomHint = "Pinch to zoom \u00B7 scroll to pan";

    // The badge: the source's own icon when there is one, the remote-source symbol for clips from
    // another device, nothing for a clip with no source name, else the dashed app symbol.
    static SourceBadge sourceBadge(const ClipboardItem& item, bool hasSourceIcon);
    // The badge's tooltip and accessible name.
    static QString sourceName(const ClipboardItem& item);

    static QString rawValue(Kind kind);
    static QString rawValue(SourceBadge badge);
};
