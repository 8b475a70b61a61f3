#pragma once

#include "NotchShellShapeMetrics.h"
#include "PanelState.h"

#include <QRectF>
#include <QSizeF>

struct NotchPresentationMetrics;

// Size and bottom corner radius of a compact pill while it morphs out of the notch silhouette and
// back. On a notched screen the seed is the silhouette; elsewhere a teaser-high sliver at least
// 148 pt (or 44 % of the pill) wide.
struct TaskReminderShellPolicy {
    static QSizeF seedSize(const NotchPresentationMetrics& metrics, PanelState state);
    static QSizeF targetSize(const NotchPresentationMetrics& metrics, PanelState state);
    static QSizeF shellSize(const NotchPresentationMetrics& metrics, PanelState state, double progress,
                            bool isDismissing);
    static QSizeF canvasSize(const NotchPresentationMetrics& metrics, PanelState state);
    // Centred and top-aligned in the canvas (view coordinates).
    static QRectF shellFrameInCanvas(QSizeF shellSize, QSizeF canvasSize);
    static double targetBottomCornerRadius(QSizeF size, double expandedCornerRadius);
    static double bottomCornerRadius(const NotchPresentationMetrics& metrics, QSizeF shellSize, double progress,
                                     bool isDismissing);
    static NotchShellShapeMetrics shapeMetrics(const NotchPresentationMetrics& metrics, PanelState state,
                                               double progress, bool isDismissing);
};
