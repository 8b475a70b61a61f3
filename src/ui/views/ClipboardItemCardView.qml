pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// One clip's card in the Clipboard tab's strip: its thumbnail or text, and a footer with the type,
// the age and the quick-copy shortcut. A click copies the clip, a double click opens its preview;
// pin and delete show while the pointer rests on the card. Every clip text is plain text.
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
    required property string footerText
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
    readonly property bool isCode: card.previewStyle === "code"
    // Text and code start this far below the card's top, clear of the pin and delete controls.
    readonly property real textTopInset: ClipboardItemCardPolicy.textTopInset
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

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: footer.top; margins: 10 }
        clip: true

        ClipboardCardThumbnail {
            id: thumbnail
            anchors.fill: parent
            cardState: memory
            fills: card.kind === "image"
            visible: hasImage
        }
        // Each of the three bodies below lays its text out only while it shows.
        ClipboardCardPlainText {
            id: prose
            y: card.textTopInset - body.anchors.margins
            width: parent.width
            visible: !thumbnail.hasImage && !card.isCode && (card.kind === "text" || card.kind === "unknown")
            text: !prose.visible ? "" : card.preview.length > 0 ? card.preview.substring(0, 800) : card.title
            lineLimit: 6
        }
        // Code: the presentation's highlighted runs, drawn plain until they have been made.
        ClipboardCardCodeText {
            objectName: "clipboardCardCode"
            anchors.fill: parent
            anchors.topMargin: card.textTopInset - body.anchors.margins
            visible: !thumbnail.hasImage && card.isCode
            store: card.isCode ? card.store : null
            itemKey: card.isCode ? card.viewModel.keyOf(card.clipId) : ""
            refreshToken: card.thumbnailRefreshToken
            maximumLineCount: 7
        }
        Column {
            id: symbolBody
            anchors.centerIn: parent
            width: parent.width
            spacing: 8
            visible: !thumbnail.hasImage && card.kind !== "text" && card.kind !== "unknown"
            IslandSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 34; height: 34; pointSize: 28
                name: card.kind === "link" ? "link" : card.kind === "image" ? "photo" : "doc"
                color: IslandStyle.withOpacity(card.accent, 0.85)
            }
            IslandText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: symbolBody.visible ? card.title : ""
                maximumLineCount: 2
                wrapMode: Text.WrapAnywhere
                elide: Text.ElideMiddle
                color: IslandStyle.white(0.88)
                font: IslandStyle.systemFont(12, Font.Medium)
            }
        }
    }

    ClipboardCardFooterOverlay {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 10; rightMargin: 8; bottomMargin: 8 }
        footerText: card.footerText
        quickCopyLabel: card.quickCopyLabel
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
                symbol: "trash"
                tint: Qt.rgba(1, 0.27, 0.23, 0.92)
                toolTipText: "Delete"
                onClicked: card.viewModel.deleteItem(card.clipId)
            }
            ClipboardCardIconButton {
                anchors { top: parent.top; right: parent.right; margins: 8 }
                size: 24
                fill: card.controlFill
                borderColor: card.controlBorder
                symbol: card.pinSymbol
                tint: card.pinTint
                toolTipText: card.pinned ? "Unpin" : "Pin"
                onClicked: card.viewModel.togglePinned(card.clipId)
            }
        }
    }
}
