#include "RegressionSnapshotFormatter.h"

#include <QStringList>
#include <algorithm>

QString RegressionSnapshotFormatter::contentMode(const PanelContentMode& mode)
{
    switch (mode.kind) {
    case PanelContentMode::Kind::Settings:
        return QStringLiteral("settings");
    case PanelContentMode::Kind::Mirror:
        return QStringLiteral("mirror");
    case PanelContentMode::Kind::Tab:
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

QRectF RegressionSnapshotFormatter::topLeftBounds(const QRectF& frame, const QList<QRectF>& screenGeometries)
{
    double top = frame.top();
    if (!screenGeometries.isEmpty()) {
        top = std::min_element(screenGeometries.begin(), screenGeometries.end(), [](const QRectF& a, const QRectF& b) {
            return a.top() < b.top();
        })->top();
    }
    return QRectF(frame.left(), frame.top() - top, frame.width(), frame.height());
}
