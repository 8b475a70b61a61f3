#pragma once

#include <QSet>
#include <QUuid>
#include <optional>

// When a selection move on the clipboard strip needs a scroll, given the cards the strip reports
// as on screen (the viewport; empty until the strip has reported).
struct ClipboardSelectionScrollPolicy {
    // The selected card is known to be off screen: the key press first brings it back.
    static bool shouldRevealSelectionBeforeMove(const std::optional<QUuid>& currentItemID, const QSet<QUuid>& viewportItemIDs);
    // Scroll unless both the card left and the card reached are known to be on screen.
    static bool shouldScrollToItem(
        const QUuid& itemID, const QSet<QUuid>& viewportItemIDs, const std::optional<QUuid>& currentItemID);
    // Going back to the first card never scrolls on its own.
    static bool shouldScrollAfterResettingToHome() { return false; }

    // Where a selection scroll puts the selected card: the first two cards at the strip's leading
    // edge, any later card (or one not in the list) in the middle.
    enum class Anchor {
        Leading,
        Center,
    };
    static Anchor scrollAnchor(std::optional<qsizetype> visibleIndex)
    {
        return visibleIndex && *visibleIndex >= 0 && *visibleIndex <= 1 ? Anchor::Leading : Anchor::Center;
    }
};
