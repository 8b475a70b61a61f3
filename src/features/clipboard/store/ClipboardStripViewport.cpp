/*
 * Narrows the cards to a few candidates by arithmetic, then measures each one's overlap with the
 * visible span. With origin 0, pitch 110, card width 100, contentX 250 and width 300, the
 * candidates are 1 to 5 and the result is (2, 4).
 */
#include "ClipboardStripViewport.h"

#include <algorithm>
#include <cmath>

std::optional<std::pair<qsizetype, qsizetype>> ClipboardStripViewport::visibleRange(
    double contentX, double width, double cardWidth, double pitch, double origin, qsizetype count)
{
    // The negated comparisons also reject NaN, and the later divisions by pitch rely on this
    // guard.
    if (count <= 0 || !std::isfinite(contentX) || !std::isfinite(origin) || !(width > 0) || !(cardWidth > 0) || !(pitch > 0)
        || !std::isfinite(width) || !std::isfinite(cardWidth) || !std::isfinite(pitch))
        return std::nullopt;
    const double left = contentX;
    const double right = contentX + width;
    const double lowest = std::floor((left - origin - cardWidth) / pitch);
    const double highest = std::ceil((right - origin) / pitch);
    if (highest < 0 || lowest > double(count - 1))
        return std::nullopt;
    // Clamping happens in double, before the cast, because converting an out-of-range double to
    // qsizetype is undefined.
    const qsizetype first = qsizetype(std::max(0.0, lowest));
    const qsizetype last = qsizetype(std::min(double(count - 1), highest));
    std::optional<qsizetype> visibleFirst;
    qsizetype visibleLast = 0;
    for (qsizetype i = first; i <= last; ++i) {
        const double start = origin + double(i) * pitch;
        const double overlap = std::min(right, start + cardWidth) - std::max(left, start);
        if (overlap >= cardWidth * visibleFraction - 1e-9) {
            if (!visibleFirst)
                visibleFirst = i;
            visibleLast = i;
        }
    }
    if (!visibleFirst)
        return std::nullopt;
    return std::pair(*visibleFirst, visibleLast);
}
