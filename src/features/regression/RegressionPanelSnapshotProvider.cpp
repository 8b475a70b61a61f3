/*
 * Reads the controller's model and window at the moment of publishing and copies them into the
 * snapshot. Visibility is settled first, since it decides whether the real frame is reported. One
 * progress value, overridden or the model's own, then feeds the reported progress, the shell size
 * and the content opacity, so these agree within a snapshot.
 */
#include "RegressionPanelSnapshotProvider.h"

#include "RegressionSnapshotFormatter.h"
#include "features/notch/CompactTaskPillNotchPolicy.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/TaskReminderMotionPolicy.h"
#include "features/notch/TaskReminderShellPolicy.h"
#include "platform/PanelWindow.h"
#include "platform/ScreenCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

// An empty `screenFrames` is replaced here, so fill() can call the member without testing it.
RegressionPanelSnapshotProvider::RegressionPanelSnapshotProvider(NotchPanelController& controller,
                                                                 ScreenFrames screenFrames)
    : m_controller(&controller)
    , m_screenFrames(screenFrames ? std::move(screenFrames) : ScreenFrames(&applicationScreenFrames))
{
}

QList<ScreenRect> RegressionPanelSnapshotProvider::applicationScreenFrames()
{
    QList<ScreenRect> frames;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return frames;
    // Qt measures y downwards. Each screen is flipped about the one line taken from the primary
    // screen, which keeps them all in a single coordinate space.
    const double flipLine = ScreenCoordinates::flipLine(primary->geometry());
    for (const QScreen* screen : QGuiApplication::screens())
        frames.append(ScreenCoordinates::fromQt(screen->geometry(), flipLine));
    return frames;
}

void RegressionPanelSnapshotProvider::fill(RegressionSnapshot& snapshot, const RegressionPublishContext& context) const
{
    // With the controller gone, no panel field is written at all.
    if (!m_controller)
        return;
    const NotchPanelModel& model = *m_controller->model();
    const PanelWindow& window = m_controller->window();
    const PanelState state = model.state();
    const ScreenRect frame = window.frame();

    // A frame only while the island shows: not collapsed, the window shown and not squashed flat.
    const bool visible = state != PanelState::Collapsed && window.isVisible() && frame.height > 0;
    // Stays an empty rectangle while the island is hidden, so the four window fields are then
    // written as 0 instead of being left out.
    QRectF bounds;
    if (visible)
        bounds = RegressionSnapshotFormatter::topLeftBounds(frame, m_screenFrames());
    snapshot.windowX = bounds.x();
    snapshot.windowY = bounds.y();
    snapshot.windowWidth = bounds.width();
    snapshot.windowHeight = bounds.height();
    snapshot.panelVisible = visible;
    snapshot.panelState = PanelStates::name(state);

    const NotchPresentationMetrics& metrics = model.metrics();
    // With an override of 0.4 and the model already at 1, the snapshot reports 0.4 and computes
    // the shell and opacity for 0.4.
    const double progress = context.morphProgressOverride.value_or(model.launchMorphProgress());
    snapshot.hasHardwareNotch = metrics.hasHardwareNotch;
    snapshot.launchMorphProgress = progress;
    snapshot.motionPhase = IslandMotionPhases::name(model.motionPhase());
    // The pill states get a shell size and an opacity, the large panel's states only an opacity.
    // In other states all three fields are left as they came in.
    if (CompactTaskPillNotchPolicy::usesMorphShell(state, metrics.hasHardwareNotch)) {
        const bool isDismissing = model.motionPhase() == IslandMotionPhase::Contract;
        const QSizeF shell = TaskReminderShellPolicy::shellSize(metrics, state, progress, isDismissing);
        snapshot.shellWidth = shell.width();
        snapshot.shellHeight = shell.height();
        snapshot.contentOpacity = TaskReminderMotionPolicy::contentOpacity(progress, isDismissing);
    } else if (state == PanelState::Expanding || state == PanelState::Expanded || state == PanelState::Dismissing) {
        snapshot.contentOpacity = metrics.contentRevealOpacity(state, model.motionPhase(), progress);
    }
    snapshot.contentMode = RegressionSnapshotFormatter::contentMode(model.contentMode());
}
