#pragma once

#include "components/IslandTransition.h"
#include "features/notch/MotionCurve.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// How the Clipboard tab's preview comes and goes: the overlay opens and closes, and the search row
// and key strip fade, with the island's overlay animation (a short spring, a 0.12 s ease-out under
// Reduce Motion); the overlay enters and leaves with the island's quick-look transition. The
// statics are pure; the view reads them through the singleton's invokables.
class ClipboardPreviewMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ClipboardPreviewMotion(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    static MotionCurve openAnimation(bool reduceMotion);
    static MotionCurve closeAnimation(bool reduceMotion);
    static MotionCurve listVisibilityAnimation(bool reduceMotion);
    static IslandTransition transition(bool reduceMotion);

    // {"duration": ms, "bezier": [...]} for IslandNumberAnimation.
    Q_INVOKABLE QVariantMap openCurve(bool reduceMotion) const;
    Q_INVOKABLE QVariantMap closeCurve(bool reduceMotion) const;
    Q_INVOKABLE QVariantMap listVisibilityCurve(bool reduceMotion) const;
    // {"offsetX", "offsetY", "scale", "fades"} of the overlay's insertion (the removal is the same).
    Q_INVOKABLE QVariantMap insertion(bool reduceMotion) const;
};
