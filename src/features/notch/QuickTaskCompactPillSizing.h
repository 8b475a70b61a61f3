#pragma once

#include <QSizeF>
#include <QString>

// Sizes of the two compact pills, fitted to their texts.
struct QuickTaskCompactPillSizing {
    // The "Added task" pill: the wider of the title (11 pt medium) and the caption (13 pt semibold)
    // plus 98, at least 278 (286 without a notch), at most 520; clearance + 58 high.
    static QSizeF successPillSize(const QString& title, bool hasHardwareNotch, double notchClearance);
    // The reminder pill: the wider of the title (13 pt semibold) and the due label (11 pt medium)
    // plus 100, at least 334 (342 without a notch), at most 520; clearance + 100 high.
    static QSizeF reminderPillSize(const QString& title, const QString& dueLabel, bool hasHardwareNotch,
                                   double notchClearance);

    static constexpr double maximumWidth = 520;

    // The width of `text` on one line in the system font at `pointSize` (island points are Qt's
    // logical pixels) and `weight` (QFont::Weight).
    static double measuredWidth(const QString& text, int pointSize, int weight);
    // Raised to the next whole point, at most maximumWidth.
    static double clampedWidth(double width);
};
