/*
 * Derives title spacing and the play region's height, counting graphemes instead of UTF-16 units.
 */
#include "LiveSectionChromeStyle.h"

#include <QTextBoundaryFinder>
#include <algorithm>

int LiveSectionChromeStyle::visibleCharacterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder starts at position 0, so each boundary found closes one grapheme; empty text
    // gives 0.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

double LiveSectionChromeStyle::headerTracking(const QString& title)
{
    return visibleCharacterCount(title) > 9 ? 1.0 : 1.25;
}

double LiveSectionChromeStyle::panelPlayRegionHeight(double cardHeight, double footerBandHeight)
{
    const double height = cardHeight - footerBandHeight;
    // A NaN fails this comparison too and gives 0.
    return height > 0 ? height : 0.0;
}
