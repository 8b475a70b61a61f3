#pragma once

#include "ClipboardCardFooterPresentation.h"
#include "features/clipboard/ClipboardHighlightedCode.h"
#include "features/clipboard/ClipboardItem.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <optional>

// The tint a card's preview takes from its clip's kind.
enum class ClipboardPreviewAccent { Blue,
                                    White,
                                    Cyan,
                                    Orange,
                                    Gray };

struct ClipboardPreviewAccents {
    static ClipboardPreviewAccent make(ClipboardItem::Kind kind);
};

// Everything one card shows for one clip, as the card presentation cache built it: the clip, its
// footer (file name, type, age worded against the reference time, quick-copy label), its
// thumbnail (null when it has none), the coloured runs of a code clip, the icon of the
// application it came from (null when none) and its accent.
//
// `thumbnailGeneration` is 1 when the presentation was built with a thumbnail (else 0) and grows
// by one each time the thumbnail is replaced by another image, so a view can tell a new picture
// without comparing pixels. Equality compares, in order, the clip, the footer, the coloured runs,
// the accent, the generation and the source icon's identity (QImage::cacheKey); the thumbnail
// itself is stood for by its generation.
//
// `item` is the clip as a card keeps it (`cardClip`): its pasteboard snapshot lists the items and
// types but holds none of their bytes. A card never writes its clip back (a copy reads the whole
// clip again), and 48 kept cards would otherwise hold 48 pictures' worth of megabytes after the
// payload cache had let them go.
struct ClipboardCardPresentation {
    ClipboardItem item;
    ClipboardCardFooterPresentation footer;
    QImage thumbnail;
    std::optional<ClipboardHighlightedCode> highlightedCode;
    QImage sourceIcon;
    ClipboardPreviewAccent previewAccent = ClipboardPreviewAccent::Gray;
    quint64 thumbnailGeneration = 0;

    bool operator==(const ClipboardCardPresentation& other) const;

    // A copy with the footer made again from its own clip, with this label and reference time.
    ClipboardCardPresentation updatingFooter(const std::optional<QString>& quickCopyLabel, const QDateTime& referenceDate) const;

    // The clip without the bytes of its pasteboard snapshot (its items and types stay).
    static ClipboardItem cardClip(const ClipboardItem& item);

    // The identity of an image (its cache key); nothing for a null image.
    static std::optional<qint64> imageIdentity(const QImage& image);
};
