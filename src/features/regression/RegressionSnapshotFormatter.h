#pragma once

#include "core/LiveVisibleSections.h"
#include "core/PanelContentMode.h"
#include "platform/ScreenRect.h"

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
    // A window frame in screen coordinates (origin bottom-left, y up) as the harness reads it:
    // y grows downwards from the top edge of the highest screen (not only the primary one), x,
    // width and height are kept. With no screens the frame's own top is the reference (y 0).
    static QRectF topLeftBounds(const ScreenRect& frame, const QList<ScreenRect>& screenFrames);
};
