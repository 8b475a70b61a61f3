pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// One clip's card in the Clipboard tab's strip: its thumbnail or text, and over its lower part a
// footer with the type, the age, the file name, the quick-copy shortcut and the source
// application's icon on a darkening scrim. A click copies the clip, a double click (or the
// "Preview" chip shown while the pointer rests on the card) opens its preview; pin and delete show
// while the pointer rests on the card. Every clip text is plain text.
Item {
    id: card
    required property ClipboardStore store
    required property ClipboardPanelViewModel viewModel
    required property var clipId
    required property string kind
    required property string title
    required property string preview
    required property string previewStyle
    required property bool pinned
    required property bool hasThumbnail
    required property string quickCopyLabel
    // The footer's type, age and file name (the view-model's cardFooter).
    property clipboardCardFooter footer
    property clipboardCardMetrics metrics
    property bool isSelected: false
    // Another card holds the strip's spotlight and this one steps back.
    property bool isReceded: false
    property bool isCopied: false
    property bool isDeleting: false
    // The strip scrolls (the store's scrolling flag counts as well, see scrollGate).
    property bool isScrolling: false
    // The card takes clicks and hover at all.
    property bool allowsInteraction: true
    // Spotlight changes may animate; the tab passes false until its content is ready.
    property bool animatesSpotlight: true
    property bool reduceMotion: false
    // Its slot's count of thumbnails announced for this clip: each change reads the thumbnail again.
    property int thumbnailRefreshToken: 0

    // Shown as under the pointer without one (the regression channel's hover fixture).
    property bool forcedPointerHover: false

    // What the card remembers: its hover, the picture it settled on, its last click and its wait
    // for a blank picture (see ClipboardItemCardState).
    ClipboardItemCardState {
        id: memory
        store: card.store
        itemKey: card.viewModel.keyOf(card.clipId)
        refreshToken: card.thumbnailRefreshToken
        isSelected: card.isSelected
        isScrolling: card.isScrollingForRules
        allowsInteraction: card.allowsInteraction
        onCopyRequested: card.viewModel.copy(card.clipId)
        onPreviewRequested: card.viewModel.openPreview(card.clipId)
    }
    // The pointer rests on the card, as far as its hover counts.
    readonly property bool isPointerHovered: memory.isPointerHovered
    function updatePointerHover(hovered: bool) {
        memory.updatePointerHover(hovered)
    }

    // The store's scrolling flag: the same as the scroll gate the rules read, observed here so the
    // card's look follows a scroll that starts or ends under a resting pointer.
    readonly property bool scrollGate: card.store ? card.store.isClipboardScrolling : false
    readonly property bool isScrollingForRules: card.isScrolling || card.scrollGate
    readonly property bool isEffectivelyPointerHovered: card.isPointerHovered || card.forcedPointerHover
    readonly property bool showsPointerHoverChrome: ClipboardItemCardPolicy.showsPointerHoverChrome(
        card.allowsInteraction, card.isScrollingForRules, card.isEffectivelyPointerHovered, card.isSelected)
    readonly property bool allowsDeleteHits: ClipboardItemCardPolicy.allowsDeleteHitTesting(
        card.allowsInteraction, card.isScrollingForRules, card.isEffectivelyPointerHovered, card.isSelected)
    readonly property bool showsPointerHoverMotion: ClipboardItemCardPolicy.showsPointerHoverMotion(
        card.allowsInteraction, card.isScrollingForRules, card.isEffectivelyPointerHovered)
    // The card counts as under the pointer now: its lift and its buttons follow this.
    readonly property bool isHovered: card.showsPointerHoverMotion
    readonly property bool allowsBodyPrimaryClick: ClipboardItemCardPolicy.allowsCardBodyPrimaryClick(card.allowsInteraction, card.isScrolling)

    // The spotlight: the hero steps forward and glows, receded cards step back, a hovered card
    // lifts by a point; the three values spring together, at once under Reduce Motion, while the
    // strip scrolls and before the tab lets them animate.
    readonly property bool isHeroSpotlight: ClipboardItemCardPolicy.isHero(card.isSelected, card.isDeleting)
    readonly property bool animatesSpotlightChanges: ClipboardItemCardPolicy.animatesSpotlight(
        card.reduceMotion, card.isScrollingForRules, card.animatesSpotlight)
    readonly property var spotlightCurve: ClipboardItemCardPolicy.spotlightCurve()
    readonly property real cardHoverOffset: ClipboardItemCardPolicy.hoverOffset(card.showsPointerHoverMotion, card.isDeleting, card.reduceMotion)
    opacity: ClipboardItemCardPolicy.opacity(card.isReceded, card.showsPointerHoverMotion, card.isDeleting)
    scale: ClipboardItemCardPolicy.scale(card.isHeroSpotlight, card.isReceded, card.showsPointerHoverMotion, card.isDeleting, card.reduceMotion)
    z: ClipboardItemCardPolicy.stackingOrder(card.isHeroSpotlight)
    transform: Translate {
        id: lift
        y: card.cardHoverOffset
        Behavior on y { enabled: card.animatesSpotlightChanges; IslandNumberAnimation { curve: card.spotlightCurve } }
    }
    Behavior on opacity { enabled: card.animatesSpotlightChanges; IslandNumberAnimation { curve: card.spotlightCurve } }
    Behavior on scale { enabled: card.animatesSpotlightChanges; IslandNumberAnimation { curve: card.spotlightCurve } }

    // The copied check is made the first time it shows, then kept.
    property bool wasCopied: false
    onIsCopiedChanged: if (card.isCopied) card.wasCopied = true
    readonly property color accent: card.kind === "image" ? IslandStyle.mint
                                  : card.kind === "link" ? IslandStyle.blue
                                  : card.kind === "file" ? IslandStyle.orange : IslandStyle.cyan

    Accessible.role: Accessible.Button
    Accessible.name: card.title
    Accessible.description: "Copies to clipboard. Double-click to preview."
    Accessible.selected: card.isSelected

    IslandGlassSurface {
        anchors.fill: parent
        accent: card.accent
        isHovered: card.showsPointerHoverChrome
        isSelected: card.isSelected
        showsGlow: card.isHeroSpotlight
        isProminent: card.isSelected
        chromeStyle: "clipboard"
        cornerRadius: 16
        usesOverlaySelectionRing: true
    }

    // The content: the clip's text, code, link, picture or symbol. Its model changes only with
    // the preview's own value, never with hover, selection or the spotlight.
    ClipboardCardMediaPreviewModel {
        id: previewValue
        cardState: memory
        metrics: card.metrics
        isScrolling: card.isScrollingForRules
        reduceMotion: card.reduceMotion
    }
    ClipboardCardMediaPreview {
        objectName: "clipboardCardMediaPreview"
        anchors.fill: parent
        model: previewValue
        cardState: memory
        cornerRadius: 16
        isScrolling: card.isScrollingForRules
    }

    // The footer over the card's lowest `footerOverlayHeight` points; its scrim follows the card's
    // rounded corners.
    ClipboardCardFooterOverlay {
        id: footerOverlay
        objectName: "clipboardCardFooter"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: card.metrics.footerOverlayHeight
        cornerRadius: 16
        cardState: memory
        footer: card.footer
        quickCopyLabel: card.quickCopyLabel
        isSelected: card.isSelected
    }

    // Copied: a short check over the card, made the first time the card is copied.
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: card.isCopied || card.wasCopied
        sourceComponent: ClipboardCardCopiedOverlay {
            shown: card.isCopied
            reduceMotion: card.reduceMotion
        }
    }

    // Deleting: the dust effect over the card, made when the delete starts and dropped when it
    // ends; it runs 0.34 s and then holds its last, empty frame.
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: card.isDeleting
        sourceComponent: DustDeleteOverlay {
            id: dust
            objectName: "clipboardCardDust"
            cornerRadius: 16
            Component.onCompleted: dustClock.start()
            FrameAnimation {
                id: dustClock
                onTriggered: {
                    dust.progress = TasksTabStyle.dustProgress(elapsedTime)
                    if (dust.progress >= 1)
                        stop()
                }
            }
        }
    }

    // The outline: selected, hovered or idle (over the content, outside its clip).
    ClipboardCardSelectionRing {
        anchors.fill: parent
        cornerRadius: 16
        isSelected: card.isSelected
        isPointerHovered: card.showsPointerHoverChrome
    }

    HoverHandler {
        id: pointer
        onHoveredChanged: card.updatePointerHover(pointer.hovered)
    }
    // The first click copies; a second one within the double-click interval opens the preview.
    // Scrolling does not block it; a card on its way out takes none.
    TapHandler {
        id: tap
        enabled: card.allowsBodyPrimaryClick && !card.isDeleting
        onTapped: memory.handleBodyPrimaryClick()
    }

    // Delete at the top left and pin at the top right. The pin always shows (white while
    // unpinned, blue while pinned); delete shows while the card is hovered or selected, and both
    // take clicks only then, never while the strip scrolls. The controls' hover, taps and tooltips
    // are made the first time they can take a click; until then the pin is drawn by its face alone.
    // The pin's hit rule and the delete button's showing are the same rule as this one.
    readonly property bool controlsTakeHits: card.allowsDeleteHits && !card.isDeleting
    property bool controlsWereShown: false
    onControlsTakeHitsChanged: if (card.controlsTakeHits) card.controlsWereShown = true
    readonly property color controlFill: IslandStyle.black(card.isEffectivelyPointerHovered ? 0.42 : 0.28)
    readonly property color controlBorder: IslandStyle.white(0.08)
    readonly property color pinTint: card.pinned ? IslandStyle.blue : IslandStyle.white(0.56)
    readonly property string pinSymbol: card.pinned ? "pin.fill" : "pin"
    Rectangle {
        id: pinFace
        anchors { top: parent.top; right: parent.right; margins: 8 }
        width: 24; height: 24; radius: 12
        visible: !(controls.item && controls.item.visible)
        color: card.controlFill
        border.color: card.controlBorder
        IslandSymbol {
            anchors.centerIn: parent
            width: 13; height: 13; pointSize: 10.8
            name: card.pinSymbol
            color: card.pinTint
        }
    }
    IslandComponentHost {
        id: controls
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: card.controlsTakeHits || card.controlsWereShown
        sourceComponent: Item {
            visible: card.controlsTakeHits
            ClipboardCardIconButton {
                anchors { top: parent.top; left: parent.left; margins: 8 }
                size: 24
                fill: card.controlFill
                borderColor: card.controlBorder
                lightensOnHover: false
                reduceMotion: card.reduceMotion
                symbol: "trash"
                tint: IslandStyle.withOpacity(IslandStyle.red, 0.92)
                toolTipText: "Delete"
                onClicked: card.viewModel.deleteItem(card.clipId)
            }
            ClipboardCardIconButton {
                anchors { top: parent.top; right: parent.right; margins: 8 }
                size: 24
                fill: card.controlFill
                borderColor: card.controlBorder
                lightensOnHover: false
                reduceMotion: card.reduceMotion
                symbol: card.pinSymbol
                tint: card.pinTint
                toolTipText: card.pinned ? "Unpin" : "Pin"
                onClicked: card.viewModel.togglePinned(card.clipId)
            }
        }
    }

    // The "Preview" chip in the middle, shown while the pointer rests on an interactive card and
    // the strip is still; it fades (0.12 s, at once under Reduce Motion or while scrolling) and is
    // made the first time it shows.
    readonly property bool showsPreviewAffordance: ClipboardItemCardPolicy.showsPreviewAffordance(
        card.allowsInteraction, card.isScrollingForRules, card.isEffectivelyPointerHovered)
    readonly property bool allowsPreviewHits: ClipboardItemCardPolicy.allowsPreviewHitTesting(
        card.allowsInteraction, card.isScrollingForRules, card.isEffectivelyPointerHovered)
    property bool previewChipWasShown: false
    onShowsPreviewAffordanceChanged: if (card.showsPreviewAffordance) card.previewChipWasShown = true
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: card.showsPreviewAffordance || card.previewChipWasShown
        sourceComponent: Item {
            ClipboardCardPreviewChip {
                objectName: "clipboardCardPreviewChip"
                anchors.centerIn: parent
                reduceMotion: card.reduceMotion
                opacity: card.showsPreviewAffordance ? 1 : 0
                visible: opacity > 0
                enabled: card.allowsPreviewHits && !card.isDeleting
                Behavior on opacity {
                    enabled: !card.reduceMotion && !card.isScrollingForRules
                    IslandNumberAnimation { curve: IslandStyle.easeOut(0.12) }
                }
                onClicked: card.viewModel.openPreview(card.clipId)
            }
        }
    }
}
