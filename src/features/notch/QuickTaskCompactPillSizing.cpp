/*
 * Works out how large the two pills must be from the texts they show. Both size functions take the
 * same path: measure each text, round it up, add fixed room, raise the result to a minimum that
 * depends on the notch, then cap it. The height follows the notch clearance alone, not the texts.
 */
#include "QuickTaskCompactPillSizing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace {
double safeClearance(double clearance)
{
    // A NaN or infinite clearance counts as none and a negative one as 0, so the height never
    // drops below its fixed part.
    return std::isfinite(clearance) ? std::max(clearance, 0.0) : 0.0;
}
} // namespace

double QuickTaskCompactPillSizing::measuredWidth(const QString& text, int pointSize, int weight)
{
    if (text.isEmpty())
        return 0.0;
    // Font metrics need the GUI application's font database; without one (a console tool) use a
    // generous average advance so the pill never clips.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return text.size() * pointSize * 0.6;
    QFont font = QGuiApplication::font();
    font.setPixelSize(pointSize);
    font.setWeight(QFont::Weight(weight));
    const QFontMetricsF metrics(font);
    const QRectF box(0, 0, 1e6, pointSize * 1.4);
    return metrics.boundingRect(box, Qt::AlignLeft | Qt::AlignTop, text).width();
}

double QuickTaskCompactPillSizing::clampedWidth(double width)
{
    // Tested first because std::min would hand a NaN width straight through.
    if (!std::isfinite(width))
        return maximumWidth;
    return std::min(std::ceil(width), maximumWidth);
}

QSizeF QuickTaskCompactPillSizing::successPillSize(const QString& title, bool hasHardwareNotch, double notchClearance)
{
    const double titleWidth = std::ceil(measuredWidth(title, 11, QFont::Medium));
    const double captionWidth = std::ceil(measuredWidth(QStringLiteral("Added task"), 13, QFont::DemiBold));
    const double minimum = hasHardwareNotch ? 278 : 286;
    // With a notch, a widest text of 150 gives 248, raised to 278; one of 200 gives 298; one of
    // 450 gives 548, cut to 520.
    const double width = clampedWidth(std::max(std::max(titleWidth, captionWidth) + 98, minimum));
    return {width, safeClearance(notchClearance) + 58};
}

QSizeF QuickTaskCompactPillSizing::reminderPillSize(const QString& title, const QString& dueLabel,
                                                    bool hasHardwareNotch, double notchClearance)
{
    const double titleWidth = std::ceil(measuredWidth(title, 13, QFont::DemiBold));
    const double dueWidth = std::ceil(measuredWidth(dueLabel, 11, QFont::Medium));
    const double minimum = hasHardwareNotch ? 334 : 342;
    const double width = clampedWidth(std::max(std::max(titleWidth, dueWidth) + 100, minimum));
    return {width, safeClearance(notchClearance) + 100};
}
