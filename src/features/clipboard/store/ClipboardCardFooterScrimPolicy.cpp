/*
 * Picks how strongly a card's footer is darkened and how tall that overlay must be. The clip's
 * kind, its type and whether it has a thumbnail lead to standard, enhanced or document legibility,
 * and the matching flags select the gradient colours and the top padding. The enhanced and
 * document tests cannot both hold for one clip.
 */
#include "ClipboardCardFooterScrimPolicy.h"

#include "ClipboardCardImageRenderer.h"
#include "platform/ContentTypes.h"

#include <QFileInfo>

namespace {
QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}
} // namespace

const QList<QColor>& ClipboardCardFooterScrimPolicy::standardGradientStops()
{
    // Built once and returned by reference. The colours run from clear to darkest and carry no
    // positions; this list has three stops, the other two have four.
    static const QList<QColor> stops{Qt::transparent, black(0.58), black(0.78)};
    return stops;
}

const QList<QColor>& ClipboardCardFooterScrimPolicy::enhancedGradientStops()
{
    static const QList<QColor> stops{Qt::transparent, black(0.34), black(0.72), black(0.9)};
    return stops;
}

const QList<QColor>& ClipboardCardFooterScrimPolicy::documentGradientStops()
{
    static const QList<QColor> stops{Qt::transparent, black(0.44), black(0.8), black(0.94)};
    return stops;
}

const QList<QColor>& ClipboardCardFooterScrimPolicy::gradientStops(bool enhanced, bool document)
{
    // The document flag is checked first and overrides enhanced, here and in topPadding, so the
    // colours and the padding stay matched.
    if (document)
        return documentGradientStops();
    return enhanced ? enhancedGradientStops() : standardGradientStops();
}

double ClipboardCardFooterScrimPolicy::topPadding(bool enhanced, bool document)
{
    if (document)
        return 38;
    return enhanced ? 30 : 18;
}

double ClipboardCardFooterScrimPolicy::requiredOverlayHeight(bool hasFilename, bool document, bool enhanced)
{
    // Only the file name's row height depends on hasFilename; both row gaps are counted either
    // way. A document overlay comes out 20 taller than a standard one, from 38 against 18 of top
    // padding.
    return topPadding(enhanced, document) + labelRowHeight + rowSpacing + (hasFilename ? filenameRowHeight : 0) + rowSpacing
           + actionRowHeight + bottomPadding;
}

const QStringList& ClipboardCardFooterScrimPolicy::documentExtensions()
{
    // Entries must be lower case and without a dot, as isDocumentItem compares them with a
    // lower-cased suffix.
    static const QStringList extensions{QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"),
                                        QStringLiteral("pages"), QStringLiteral("txt"), QStringLiteral("rtf"),
                                        QStringLiteral("key"), QStringLiteral("ppt"), QStringLiteral("pptx"),
                                        QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("numbers")};
    return extensions;
}

bool ClipboardCardFooterScrimPolicy::isDocumentItem(const ClipboardItem& item)
{
    using Category = ContentTypes::Category;
    const QMimeType type = ClipboardCardImageRenderer::resolvedContentType(item);
    if (type.isValid()) {
        for (Category category : {Category::Pdf, Category::Spreadsheet, Category::Presentation})
            if (ContentTypes::conforms(type, category))
                return true;
        // inherits also accepts types derived from text/plain, such as source code, so those count
        // as documents too.
        if (type.inherits(QStringLiteral("text/plain")) || type.inherits(QStringLiteral("application/rtf"))
            || type.inherits(QStringLiteral("text/rtf")))
            return true;
    }
    // Reached when the type is invalid or matched nothing above. "Notes.DOCX" becomes "docx" and
    // is found in the list; a clip without a URL or suffix is no document.
    const QString extension = item.fileURL ? QFileInfo(item.fileURL->path()).suffix().toLower() : QString();
    return !extension.isEmpty() && documentExtensions().contains(extension);
}

bool ClipboardCardFooterScrimPolicy::usesDocumentLegibility(const ClipboardItem& item, bool hasThumbnail)
{
    // The cheap tests come first, so the type is resolved only for file clips with a thumbnail.
    return hasThumbnail && item.kind == ClipboardItem::Kind::File && isDocumentItem(item);
}

bool ClipboardCardFooterScrimPolicy::usesEnhancedLegibility(const ClipboardItem& item, bool hasThumbnail)
{
    // With a thumbnail, a PDF file gets document legibility, while a video file or an image clip
    // gets the enhanced one. Without a thumbnail neither applies.
    return hasThumbnail && (item.kind == ClipboardItem::Kind::File || item.kind == ClipboardItem::Kind::Image)
           && !usesDocumentLegibility(item, hasThumbnail);
}
