#include "ClipboardPreviewZoomPolicy.h"

#include <cmath>

double ClipboardPreviewZoomPolicy::clampedScale(double scale)
{
    if (std::isnan(scale) || scale <= minimumScale)
        return minimumScale;
    if (scale > maximumScale)
        return maximumScale;
    return scale;
}
