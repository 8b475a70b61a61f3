#pragma once

#include <QUuid>
#include <optional>

// The strip's spotlight: one card (the hero) steps forward, the others recede a little; a hovered
// card lifts by a point and grows slightly, a deleting card fades and shrinks. Pure.
struct ClipboardSpotlightPolicy {
    static constexpr double deletingOpacity = 0.42;
    static constexpr double recededOpacity = 0.64;
    static constexpr double deletingScale = 0.96;
    static constexpr double heroScale = 1.028;
    static constexpr double heroHoverScale = 1.028 * 1.006;
    static constexpr double hoverScale = 1.014;
    static constexpr double recededScale = 0.968;
    static constexpr double hoverLift = -1;

    static bool isHero(bool isSelected, bool isDeleting);
    static double opacity(bool isReceded, bool isPointerHovered, bool isDeleting);
    // A deleting card shrinks even under Reduce Motion; otherwise Reduce Motion keeps every card
    // at its size.
    static double scale(bool isHero, bool isReceded, bool isPointerHovered, bool isDeleting, bool reduceMotion);
    // The vertical offset in points: a hovered card rises by one, never while it is deleted.
    static double hoverOffset(bool isPointerHovered, bool isDeleting, bool reduceMotion);
    // The hero is drawn above its neighbours.
    static int stackingOrder(bool isHero);
    // Whether spotlight changes animate (with HeroMomentsStyle::clipboardCardAnimation(false)):
    // never under Reduce Motion, while the strip scrolls or before the tab's first layout settled.
    static bool animates(bool reduceMotion, bool isScrolling, bool isInitialLayout);
    // The card the strip spotlights: the card kept lit while a selection scroll runs, else the
    // selection, else the first card.
    static std::optional<QUuid> resolvedHeroID(
        const std::optional<QUuid>& selectedItemID, const std::optional<QUuid>& lingeringItemID, const std::optional<QUuid>& homeItemID);
    static bool isReceded(bool hasHero, bool isSelected, bool isDeleting);
};
