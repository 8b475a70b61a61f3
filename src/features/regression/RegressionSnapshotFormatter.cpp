/*
 * Turns panel state and a window frame into the fixed strings and the top-left rectangle that a
 * snapshot carries, in three stateless functions that do not call each other.
 */
#include "RegressionSnapshotFormatter.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

QString RegressionSnapshotFormatter::contentMode(const PanelContentMode& mode)
{
    switch (mode.kind) {
    case PanelContentMode::Kind::Settings:
        return QStringLiteral("settings");
    case PanelContentMode::Kind::Mirror:
        return QStringLiteral("mirror");
    case PanelContentMode::Kind::Tab:
        // Settings and mirror have returned by now, so mode.tab is read only when the mode is a
        // tab.
        break;
    }
    switch (mode.tab) {
    case PanelTab::Live:
        return QStringLiteral("tab(Kalvor.PanelTab.live)");
    case PanelTab::Clipboard:
        return QStringLiteral("tab(Kalvor.PanelTab.clipboard)");
    case PanelTab::Tasks:
        return QStringLiteral("tab(Kalvor.PanelTab.tasks)");
    }
    return QString();
}

QString RegressionSnapshotFormatter::liveVisibleSections(const LiveVisibleSections& sections)
{
    QStringList names;
    if (sections.showsCalendar)
        names << QStringLiteral("calendar");
    if (sections.showsMedia)
        names << QStringLiteral("media");
    if (sections.showsTasks)
        names << QStringLiteral("tasks");
    return names.join(QLatin1Char(','));
}

QRectF RegressionSnapshotFormatter::topLeftBounds(const ScreenRect& frame, const QList<ScreenRect>& screenFrames)
{
    double top = frame.maxY();
    if (!screenFrames.isEmpty()) {
        top = std::max_element(screenFrames.begin(), screenFrames.end(), [](const ScreenRect& a, const ScreenRect& b) {
                  return a.maxY() < b.maxY();
              })->maxY();
    }
    // With screens topping out at 1080 and 1440, a frame whose maxY is 1000 gets y 440, whichever
    // screen it is on.
    return QRectF(frame.minX(), top - frame.maxY(), std::abs(frame.width), std::abs(frame.height));
}
