#pragma once

#include "RegressionSnapshotProvider.h"
#include "platform/ScreenRect.h"

#include <QList>
#include <QPointer>
#include <functional>

class NotchPanelController;

// The panel's share of the snapshot: the window frame (measured from the top of the highest
// screen), whether the island shows, its state, motion phase and morph progress, the compact
// pill's shell size, the content opacity and the content mode.
class RegressionPanelSnapshotProvider final : public RegressionSnapshotProvider {
public:
    using ScreenFrames = std::function<QList<ScreenRect>()>;

    // `screenFrames`: every screen's frame in screen coordinates; none: the application's screens.
    explicit RegressionPanelSnapshotProvider(NotchPanelController& controller, ScreenFrames screenFrames = {});

    void fill(RegressionSnapshot& snapshot, const RegressionPublishContext& context) const override;

    // The screens of the running application in screen coordinates (origin bottom-left, y up).
    static QList<ScreenRect> applicationScreenFrames();

private:
    QPointer<NotchPanelController> m_controller;
    ScreenFrames m_screenFrames;
};
