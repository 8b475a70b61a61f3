/*
 * Gathers the values for one progress without keeping state. Mask size, corner radius and seal
 * width are computed on every call; launch and dismiss values only when their flag is set,
 * otherwise they keep their neutral defaults.
 */
#include "IslandContinuityEffectValues.h"

#include "IslandDismissContentMotion.h"
#include "features/notch/IslandContinuityMorphPolicy.h"

#include <algorithm>

double IslandContinuityEffectValues::seedRadius(double seedCornerRadius, double seedHeight)
{
    // The half-height limit is applied last and beats the minimum of 12: a seed 20 high gives 10,
    // while one 40 high with radius 8 gives 12.
    return std::min(std::max(seedCornerRadius, 12.0), seedHeight / 2);
}

IslandContinuityEffectValues IslandContinuityEffectValues::make(const Inputs& in)
{
    using Policy = IslandContinuityMorphPolicy;
    IslandContinuityEffectValues v;
    const double e = Policy::launchSilhouetteProgress(in.progress);
    v.maskSize = Policy::launchShellSize(in.seedSize, in.expandedSize, in.progress);
    const double r0 = seedRadius(in.seedCornerRadius, in.seedSize.height());
    // Blends the radii by the silhouette's progress, not the raw one: from 12 to 32, e = 0.5 gives
    // 22.
    v.maskBottomCornerRadius = r0 + (in.expandedCornerRadius - r0) * e;
    v.settleScaleY = in.isLaunching ? Policy::launchSettleScale(in.progress, in.settleOvershoot) : 1.0;
    v.topSealWidth = v.maskSize.width();
    if (in.isLaunching) {
        v.launchContentScale = Policy::launchContentScale(in.progress, in.seedSize, in.expandedSize, in.reduceMotion);
        v.launchContentOpacity =
            Policy::launchContentOpacity(in.progress, in.seedSize, in.expandedSize, in.reduceMotion);
    }
    if (in.isDismissing) {
        v.dismissContentScale =
            IslandDismissContentMotion::contentScale(in.progress, in.seedSize, in.expandedSize, in.reduceMotion);
        v.dismissBlurRadius =
            IslandDismissContentMotion::blurRadius(in.progress, in.seedSize, in.expandedSize, in.reduceMotion);
        v.dismissContentOpacity =
            IslandDismissContentMotion::opacity(in.progress, in.seedSize, in.expandedSize, in.reduceMotion);
    }
    // Outside the dismiss branch, so extra blur also applies at rest or during launch. The larger
    // value wins; they are not added.
    v.dismissBlurRadius = std::max(v.dismissBlurRadius, in.additionalBlurRadius);
    return v;
}
