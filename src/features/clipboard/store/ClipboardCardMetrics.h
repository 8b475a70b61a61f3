#pragma once

#include <QObject>
#include <limits>

// The layout lengths of the Clipboard tab and its cards, in points: a plain value compared field
// by field. The tab makes it from the pane it lays out; work started without a pane (upgrades
// after scrolling, video posters, the preview's sharper images) uses the expanded island's pane
// of 592 by 260 points, which gives 184 by 168 point cards.
struct ClipboardCardMetrics {
    Q_GADGET
    Q_PROPERTY(double searchHeight MEMBER searchHeight)
    Q_PROPERTY(double verticalSpacing MEMBER verticalSpacing)
    Q_PROPERTY(double cardSpacing MEMBER cardSpacing)
    Q_PROPERTY(double cardWidth MEMBER cardWidth)
    Q_PROPERTY(double cardHeight MEMBER cardHeight)
    Q_PROPERTY(double previewHeight MEMBER previewHeight)
    Q_PROPERTY(double footerHeight MEMBER footerHeight)
    Q_PROPERTY(double footerOverlayHeight MEMBER footerOverlayHeight)
    Q_PROPERTY(double cardPadding MEMBER cardPadding)
    Q_PROPERTY(double previewFooterGap MEMBER previewFooterGap)
    Q_PROPERTY(double scrollVerticalInset MEMBER scrollVerticalInset)
    Q_PROPERTY(double horizontalContentPadding MEMBER horizontalContentPadding)
    Q_PROPERTY(double commandStripHeight MEMBER commandStripHeight)

public:
    // The expanded island's pane, the size work without a pane of its own lays out for.
    static constexpr double standardPaneWidth = 592;
    static constexpr double standardPaneHeight = 260;

    double searchHeight = 34;
    double verticalSpacing = 8;
    double cardSpacing = 10;
    double cardWidth = 184;
    double cardHeight = 168;
    double previewHeight = 168;
    double footerHeight = 120;
    double footerOverlayHeight = 120;
    double cardPadding = 0;
    double previewFooterGap = 0;
    double scrollVerticalInset = 6;
    double horizontalContentPadding = 4;
    double commandStripHeight = 30;

    bool operator==(const ClipboardCardMetrics&) const = default;

    // The metrics of a pane of the given size. Three cards share the width left after the strip's
    // paddings (148 to 190 points each); the cards take the height left after the search row, the
    // command strip and the spacings (164 to 224 points). A length that is not a number counts
    // as nothing: the smallest card.
    static ClipboardCardMetrics make(double availableWidth, double availableHeight);
    static ClipboardCardMetrics standard() { return make(standardPaneWidth, standardPaneHeight); }
    // What the preview's renders are made for: the expanded island's pane, tall enough for the
    // tallest cards (184 by 224 points).
    static ClipboardCardMetrics preview() { return make(standardPaneWidth, std::numeric_limits<double>::infinity()); }
};

Q_DECLARE_METATYPE(ClipboardCardMetrics)
