#pragma once

// What a clipboard card shows and lets through for the pointer: hover chrome, the delete and pin
// buttons, the preview chip, the hover lift and clicks on its body. Every rule except the body
// click also reads the scroll gate at the moment it is asked: while the strip moves a card
// shows no hover chrome, takes no button clicks and does not lift.
struct ClipboardCardInteractionPolicy {
    static bool showsPointerHoverChrome(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected);
    static bool showsDeleteAffordance(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected);
    static bool allowsPinHitTesting(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected);
    static bool allowsDeleteHitTesting(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected);
    static bool showsPreviewAffordance(bool allowsInteraction, bool isScrolling, bool isPointerHovered);
    static bool allowsPreviewHitTesting(bool allowsInteraction, bool isScrolling, bool isPointerHovered);
    static bool showsPointerHoverMotion(bool allowsInteraction, bool isScrolling, bool isPointerHovered);
    // Scrolling never blocks a click on the body.
    static bool allowsCardBodyPrimaryClick(bool allowsInteraction, bool isScrolling);
    // Whether a pointer entry or exit reported now counts; one that does not clears the hover.
    static bool acceptsPointerHover(bool allowsInteraction, bool isScrolling);

private:
    static bool scrollSuppressesChrome();
};
