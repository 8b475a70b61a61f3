/*
 * Picks a card's accent, compares two presentations, refreshes a footer and strips a clip down to
 * what a card keeps. Comparison stays cheap because pictures are judged by generation or cache
 * key, not by pixels. A footer refresh works on a copy, so the presentation it starts from is left
 * as it was.
 */
#include "ClipboardCardPresentation.h"

ClipboardPreviewAccent ClipboardPreviewAccents::make(ClipboardItem::Kind kind)
{
    switch (kind) {
    case ClipboardItem::Kind::Text:
        return ClipboardPreviewAccent::White;
    case ClipboardItem::Kind::Image:
        return ClipboardPreviewAccent::Blue;
    case ClipboardItem::Kind::File:
        return ClipboardPreviewAccent::Orange;
    case ClipboardItem::Kind::Link:
        return ClipboardPreviewAccent::Cyan;
    case ClipboardItem::Kind::Unknown:
        break;
    }
    return ClipboardPreviewAccent::Gray;
}

bool ClipboardCardPresentation::operator==(const ClipboardCardPresentation& other) const
{
    // Two missing icons compare equal, since both identities are empty; the same picture decoded
    // twice has two cache keys and compares unequal.
    return item == other.item && footer == other.footer && highlightedCode == other.highlightedCode
           && previewAccent == other.previewAccent && thumbnailGeneration == other.thumbnailGeneration
           && imageIdentity(sourceIcon) == imageIdentity(other.sourceIcon);
}

ClipboardCardPresentation ClipboardCardPresentation::updatingFooter(
    const std::optional<QString>& quickCopyLabel, const QDateTime& referenceDate) const
{
    ClipboardCardPresentation updated = *this;
    // Only the footer is rebuilt; thumbnail, generation and icon carry over, so a difference from
    // the original can come only from the footer.
    updated.footer = ClipboardCardFooterPresentation::make(item, quickCopyLabel, referenceDate);
    return updated;
}

ClipboardItem ClipboardCardPresentation::cardClip(const ClipboardItem& item)
{
    ClipboardItem clip = item;
    if (clip.pasteboardRepresentation) {
        for (ClipboardPasteboardRepresentation::Item& entry : clip.pasteboardRepresentation->items) {
            for (ClipboardPasteboardRepresentation::TypePayload& type : entry.types)
                type.data = QByteArray();
        }
    }
    return clip;
}

std::optional<qint64> ClipboardCardPresentation::imageIdentity(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    return image.cacheKey();
}
