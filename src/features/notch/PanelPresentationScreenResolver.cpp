/*
 * Both functions are stateless and work only on the values passed in, so the caller has to look up
 * the pointer, window and main screens first. resolve() is a chain of early returns in which the
 * order carries the priority, and regressionScreen() picks an index of the kind resolve() takes
 * for automation runs.
 */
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
    // Regression mode without a regression screen falls through to the ordinary rules.
    if (isRegressionEnabled && regressionScreen)
        return regressionScreen;
    if (reason == PanelPresentationReason::Hover || PanelMotionGuard::isPassiveTeaserState(panelState))
        return followPointer();
    if (reason == PanelPresentationReason::Explicit)
        return mouseScreen ? mouseScreen : mainScreen;
    // Hover and Explicit have both returned by now, so from here on there is no reason.
    if (panelState == PanelState::Collapsed)
        return followPointer();
    if (panelScreen && PanelMotionGuard::keepsExpandedOuterFrame(panelVisible, panelState))
        return panelScreen;
    return followPointer();
}

std::optional<qsizetype> PanelPresentationScreenResolver::regressionScreen(const QList<ScreenDescription>& screens)
{
    const auto widest = [&screens](bool withoutNotchOnly) -> std::optional<qsizetype> {
        std::optional<qsizetype> chosen;
        for (qsizetype i = 0; i < screens.size(); ++i) {
            if (withoutNotchOnly && screens[i].safeAreaInsets.top != 0)
                continue;
            // Strictly wider: widths 1920 and 1920 keep index 0.
            if (!chosen || screens[i].frame.width > screens[*chosen].frame.width)
                chosen = i;
        }
        return chosen;
    };
    if (const auto plain = widest(true))
        return plain;
    return widest(false);
}
