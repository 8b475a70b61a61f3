#include "PanelPresentationScreenResolver.h"

#include "PanelMotionGuard.h"

std::optional<qsizetype> PanelPresentationScreenResolver::resolve(
    bool panelVisible, PanelState panelState, std::optional<qsizetype> panelScreen,
    std::optional<PanelPresentationReason> reason, std::optional<qsizetype> mouseScreen, bool isRegressionEnabled,
    std::optional<qsizetype> regressionScreen, std::optional<qsizetype> mainScreen)
{
    const auto followPointer = [&]() -> std::optional<qsizetype> {
        if (mouseScreen)
            return mouseScreen;
        if (panelScreen)
            return panelScreen;
        return mainScreen;
    };
    if (isRegressionEnabled && regressionScreen)
        return regressionScreen;
    if (reason == PanelPresentationReason::Hover || PanelMotionGuard::isPassiveTeaserState(panelState))
        return followPointer();
    if (reason == PanelPresentationReason::Explicit)
        return mouseScreen ? mouseScreen : mainScreen;
    if (panelState == PanelState::Collapsed)
        return followPointer();
    if (panelScreen && PanelMotionGuard::keepsExpandedOuterFrame(panelVisible, panelState))
        return panelScreen;
    return followPointer();
}
