/*
 * Chooses a screen, derives metrics from its geometry, then moves the window and cuts its shell to
 * match. positionPanel drives that path, and when no screen or geometry results it leaves model
 * and window untouched. The shell shape depends on both the model and the window's frame, so it is
 * recomputed on model signals and after each frame set here, and passed on only when it differs
 * from the cached one.
 */
#include "PanelPlacement.h"

#include "IslandShellSilhouette.h"
#include "NotchMetricsSettings.h"
#include "NotchPanelModel.h"
#include "PanelHost.h"
#include "PanelMotionGuard.h"
#include "PanelPresentationScreenResolver.h"
#include "platform/PanelWindow.h"
#include "platform/PointerSource.h"

PanelPlacement::PanelPlacement(Dependencies dependencies, PanelHost& host, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_host(host)
{
    // The braced list deduces a single element type, so a signal added to it must have the same
    // signature as the others.
    NotchPanelModel* model = &m_host.panelModel();
    for (auto signal : {&NotchPanelModel::stateChanged, &NotchPanelModel::motionPhaseChanged,
                        &NotchPanelModel::launchMorphProgressChanged, &NotchPanelModel::metricsChanged})
        connect(model, signal, this, &PanelPlacement::updateShellShape);
}

std::optional<qsizetype> PanelPlacement::screenIndexContaining(QPointF point, const QList<ScreenDescription>& screens)
{
    for (qsizetype i = 0; i < screens.size(); ++i) {
        // The slack makes adjoining screens overlap at their shared edge, and the first in the
        // list wins: with frames spanning x 0 to 1920 and 1920 to 3840, a point at x 1920 gives
        // index 0.
        if (screens[i].frame.insetBy(-0.5, -0.5).contains(point))
            return i;
    }
    return std::nullopt;
}

std::optional<ScreenDescription> PanelPlacement::presentationScreen(std::optional<PanelPresentationReason> reason) const
{
    // All indices below refer to this one copy of the list; fetching it again midway could make
    // them point at another screen.
    const QList<ScreenDescription> screens = m_deps.screens.screens();
    if (screens.isEmpty())
        return std::nullopt;
    const PanelWindow& window = m_host.panelWindow();
    std::optional<qsizetype> panelScreen;
    const ScreenRect frame = window.frame();
    // An empty frame has no useful centre, so the panel's screen stays unset.
    if (!frame.isEmpty())
        panelScreen = screenIndexContaining({frame.midX(), frame.midY()}, screens);
    std::optional<qsizetype> mouseScreen;
    if (const auto pointer = m_deps.pointer.currentState())
        mouseScreen = screenIndexContaining(pointer->location, screens);
    std::optional<qsizetype> regressionScreen;
    if (m_deps.regressionEnabled)
        regressionScreen = PanelPresentationScreenResolver::regressionScreen(screens);
    const auto index = PanelPresentationScreenResolver::resolve(window.isVisible(), m_host.panelModel().state(),
                                                                panelScreen, reason, mouseScreen,
                                                                m_deps.regressionEnabled, regressionScreen, qsizetype(0));
    if (!index || *index < 0 || *index >= screens.size())
        return std::nullopt;
    return screens[*index];
}

std::optional<NotchGeometry> PanelPlacement::geometryFor(const std::optional<ScreenDescription>& screen) const
{
    if (!screen)
        return std::nullopt;
    return NotchGeometry::of(*screen);
}

double PanelPlacement::externalTopInsetFor(const NotchGeometry& geometry) const
{
    // Calling an empty std::function throws, hence the test.
    return m_deps.externalTopInset ? m_deps.externalTopInset(geometry) : 0.0;
}

std::optional<NotchPresentationMetrics> PanelPlacement::makeMetrics(bool expanded,
                                                                    std::optional<PanelPresentationReason> reason) const
{
    const auto geometry = geometryFor(presentationScreen(reason));
    if (!geometry)
        return std::nullopt;
    return NotchPresentationMetrics::make(*geometry, NotchMetricsSettings::from(m_deps.settings), expanded,
                                          externalTopInsetFor(*geometry));
}

void PanelPlacement::positionPanel(bool expanded)
{
    NotchPanelModel& model = m_host.panelModel();
    // Only a request for the collapsed layout is held back. Returning before the metrics are made
    // keeps model and window in agreement.
    if (!expanded && PanelMotionGuard::keepsExpandedOuterFrame(m_host.panelWindow().isVisible(), model.state()))
        return;
    const auto metrics = makeMetrics(expanded, std::nullopt);
    if (!metrics)
        return;
    // A metricsChanged emitted here recomputes the shape against the old window frame;
    // applyPanelFrame then does it again with the new one.
    model.setMetrics(*metrics);
    applyPanelFrame(metrics->windowFrame);
    m_host.publishRegressionSnapshot();
}

void PanelPlacement::applyPanelFrame(const ScreenRect& frame)
{
    m_host.panelWindow().setFrame(frame);
    // No model signal connected here reports a moved window, so the shape has to be refreshed by
    // hand.
    updateShellShape();
}

void PanelPlacement::updateShellShape()
{
    const NotchPanelModel& model = m_host.panelModel();
    PanelWindow& window = m_host.panelWindow();
    const PanelShellShape shape = IslandShellSilhouette::shape(model.metrics(), window.frame(), model.state(),
                                                               model.motionPhase(), model.launchMorphProgress());
    if (shape == m_shellShape)
        return;
    // Stored before the window and listeners are told, so a slot reading shellShape() gets the new
    // value and a nested call with the same inputs stops at the comparison above.
    m_shellShape = shape;
    window.setShellShape(shape);
    emit shellShapeChanged();
}
