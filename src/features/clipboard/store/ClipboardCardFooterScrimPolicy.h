#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QColor>
#include <QList>

// Which darkening gradient (scrim) a card's footer lies on, and how far above its first line the
// gradient starts. Pictures get a stronger scrim than text, documents the strongest: their pages
// are light. The gradient runs top to bottom through evenly spaced colours.
struct ClipboardCardFooterScrimPolicy {
    static const QList<QColor>& standardGradientStops();
    static const QList<QColor>& enhancedGradientStops();
    static const QList<QColor>& documentGradientStops();
    static const QList<QColor>& gradientStops(bool enhanced, bool document);
    static double topPadding(bool enhanced, bool document);

    // The footer's rows, bottom up: padding, the action row (badge and source icon), the file name
    // row (0 high without a name), the label row; 5 pt between rows.
    static constexpr double labelRowHeight = 16;
    static constexpr double filenameRowHeight = 14;
    static constexpr double actionRowHeight = 32;
    static constexpr double rowSpacing = 5;
    static constexpr double bottomPadding = 10;
    static constexpr double horizontalPadding = 10;
    // The height the footer needs above the card's bottom edge (120 with a file name and the
    // document's padding: the height the strip's metrics give the footer).
    static double requiredOverlayHeight(bool hasFilename, bool document, bool enhanced);

    // A PDF, spreadsheet, presentation, plain or rich text file by its type, else by its
    // extension (compared lower-cased).
    static bool isDocumentItem(const ClipboardItem& item);
    static const QStringList& documentExtensions();
    static bool usesDocumentLegibility(const ClipboardItem& item, bool hasThumbnail);
    static bool usesEnhancedLegibility(const ClipboardItem& item, bool hasThumbnail);
};
