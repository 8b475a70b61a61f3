#pragma once

#include "core/LiveVisibleSections.h"
#include "core/PanelContentMode.h"

#include <QList>
#include <QRectF>
#include <QString>

// The text and coordinate forms the snapshot uses.
struct RegressionSnapshotFormatter {
    // "settings", "mirror", or "tab(Kalvor.PanelTab.live)" / ".clipboard" / ".tasks": the form
    // harness scripts already compare against, module name included.
    static QString contentMode(const PanelContentMode& mode);
    // The visible sections joined by ",", in the order calendar, media, tasks; "" when none.
    static QString liveVisibleSections(const LiveVisibleSections& sections);
    // A window frame in Qt's global coordinates (y down) measured from the top edge of the highest
    // screen, so the numbers do not depend on where the screens' origin is. Keeps x, width and
    // height; with no screens, y is 0 (the frame's own top).
    static QRectF topLeftBounds(const QRectF& frame, const QList<QRectF>& screenGeometries);
};
