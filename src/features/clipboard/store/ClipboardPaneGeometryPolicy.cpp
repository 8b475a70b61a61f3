#include "ClipboardPaneGeometryPolicy.h"

// Comparisons with NaN are false, so a proposed length that is not a number takes the fallback.
double ClipboardPaneGeometryPolicy::resolvedWidth(double proposed, double fallback)
{
    return proposed >= minimumWidth ? proposed : fallback;
}

double ClipboardPaneGeometryPolicy::resolvedHeight(double proposed, double fallback)
{
    return proposed >= minimumHeight ? proposed : fallback;
}

QSizeF ClipboardPaneGeometryPolicy::resolvedSize(QSizeF proposed, double fallbackWidth, double fallbackHeight)
{
    return {resolvedWidth(proposed.width(), fallbackWidth), resolvedHeight(proposed.height(), fallbackHeight)};
}
