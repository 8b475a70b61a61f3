#pragma once

#include "PanelPresentationReason.h"
#include "PanelState.h"

#include "platform/ScreenSource.h"

#include <QList>
#include <QtGlobal>
#include <optional>

// Which screen the island is laid out on. Screens are given as indices into the current screen
// list; none where there is no such screen. First rule that applies:
//  1. regression automation with a regression screen: that screen;
//  2. a hover, or a teaser showing: the pointer's screen, else the window's, else the main one;
//  3. an explicit request: the pointer's screen, else the main one (never a stale window screen);
//  4. no reason while collapsed: as 2;
//  5. a visible window that keeps its open frame (growing, open, shrinking): the window's screen;
//  6. otherwise: as 2.
struct PanelPresentationScreenResolver {
    static std::optional<qsizetype> resolve(bool panelVisible, PanelState panelState,
                                            std::optional<qsizetype> panelScreen,
                                            std::optional<PanelPresentationReason> reason,
                                            std::optional<qsizetype> mouseScreen, bool isRegressionEnabled,
                                            std::optional<qsizetype> regressionScreen,
                                            std::optional<qsizetype> mainScreen);

    // The screen regression runs lay the island out on (and capture): the widest screen without a
    // notch (no top safe-area inset), else the widest of all; the earlier one on equal widths; none
    // without screens.
    static std::optional<qsizetype> regressionScreen(const QList<ScreenDescription>& screens);
};
