#pragma once

#include <QColor>

// How the task detail lies over the Tasks list: its backdrop and the wait between the start of
// its fade-out and the list's return.
struct TaskDetailPanelTransition {
    static QColor backdropColor() { return QColor::fromRgbF(0.04f, 0.045f, 0.055f); }
    static int listNavigationDeferMilliseconds(bool reduceMotion) { return reduceMotion ? 120 : 180; }
    // The detail's fade-in: a spring (0.2 s, 0.88), or a 0.12 s ease-out under Reduce Motion.
    static double fadeInResponse() { return 0.2; }
    static double fadeInDampingFraction() { return 0.88; }
    static double reducedFadeSeconds() { return 0.12; }
    // The detail's fade-out: an ease-out of 0.16 s, or 0.12 s under Reduce Motion.
    static double fadeOutSeconds(bool reduceMotion) { return reduceMotion ? 0.12 : 0.16; }
};
