#pragma once

#include "MotionCurve.h"

#include <QSizeF>

// How a compact task pill grows out of the notch and shrinks back, as functions of one morph
// progress (0: the seed in the notch, 1: the full pill). Presenting, the width runs ahead of the
// height; dismissing, both move together.
struct TaskReminderMotionPolicy {
    static QSizeF shellSize(QSizeF seed, QSizeF target, double morphProgress, bool isDismissing);
    static double shellOpacity(double morphProgress, bool isDismissing);
    // 0: seed corners, 1: pill corners.
    static double cornerRadiusBlend(double morphProgress, bool isDismissing);
    static double contentOpacity(double morphProgress, bool isDismissing);
    static double contentScale(double morphProgress, bool isDismissing);
    static double contentOffsetY(double morphProgress, bool isDismissing);
    static MotionCurve presentAnimation(bool reduceMotion);
    static MotionCurve dismissAnimation(bool reduceMotion);

    static double presentWidthProgress(double p);
    static double presentHeightProgress(double p);
    static double dismissUniformProgress(double p);
};
