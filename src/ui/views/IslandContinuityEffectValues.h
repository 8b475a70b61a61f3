#pragma once

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// The launch and dismiss continuity of the open island for one progress: the silhouette the
// shell is masked to, its settle stretch, the seal above it, and how the content scales, fades
// and blurs with it.
struct IslandContinuityEffectValues {
    Q_GADGET
    QML_VALUE_TYPE(islandContinuityValues)
    Q_PROPERTY(QSizeF maskSize MEMBER maskSize)
    Q_PROPERTY(double maskBottomCornerRadius MEMBER maskBottomCornerRadius)
    Q_PROPERTY(double settleScaleY MEMBER settleScaleY)
    Q_PROPERTY(double topSealWidth MEMBER topSealWidth)
    Q_PROPERTY(double launchContentScale MEMBER launchContentScale)
    Q_PROPERTY(double launchContentOpacity MEMBER launchContentOpacity)
    Q_PROPERTY(double dismissContentScale MEMBER dismissContentScale)
    Q_PROPERTY(double dismissBlurRadius MEMBER dismissBlurRadius)
    Q_PROPERTY(double dismissContentOpacity MEMBER dismissContentOpacity)

public:
    struct Inputs {
        double progress = 0;
        QSizeF seedSize;
        QSizeF expandedSize;
        double seedCornerRadius = 0;
        double expandedCornerRadius = 0;
        double settleOvershoot = 1;
        bool isLaunching = false;
        bool isDismissing = false;
        bool reduceMotion = false;
        double additionalBlurRadius = 0;
    };

    QSizeF maskSize;
    double maskBottomCornerRadius = 0;
    double settleScaleY = 1;
    double topSealWidth = 0;
    double launchContentScale = 1;
    double launchContentOpacity = 1;
    double dismissContentScale = 1;
    double dismissBlurRadius = 0;
    double dismissContentOpacity = 1;

    static IslandContinuityEffectValues make(const Inputs& inputs);
    // The seed radius the mask starts from: at least 12, at most half the seed height.
    static double seedRadius(double seedCornerRadius, double seedHeight);

    bool operator==(const IslandContinuityEffectValues&) const = default;
};
