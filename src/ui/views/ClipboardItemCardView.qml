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
    property bool isCopied: false
    property bool isDeleting: false
    property bool reduceMotion: false
    // Its slot's count of thumbnails announced for this clip: each change reads the thumbnail again.
    property int thumbnailRefreshToken: 0

    // Shown as under the pointer without one (the regression channel's hover fixture).
    property bool isHoveredBySimulation: false

    // The pointer's hover does not count while the strip scrolls: cards passing under a resting
    // pointer would light up one after another.
    readonly property bool isHovered: (pointer.hovered && !card.store.isClipboardScrolling) || card.isHoveredBySimulation
    // The hover controls and the copied check are made the first time they show, then kept.
    property bool wasHovered: false
    property bool wasCopied: false
    onIsHoveredChanged: if (card.isHovered) card.wasHovered = true
    onIsCopiedChanged: if (card.isCopied) card.wasCopied = true
    readonly property bool isCode: card.previewStyle === "code"
    // Text and code start this far below the card's top, clear of the pin and delete controls.
    readonly property real textTopInset: 46
    readonly property color accent: card.kind === "image" ? IslandStyle.mint
                                  : card.kind === "link" ? IslandStyle.blue
                                  : card.kind === "file" ? IslandStyle.orange : IslandStyle.cyan

    Accessible.role: Accessible.Button
    Accessible.name: card.title
    Accessible.description: "Copies to clipboard. Double-click to preview."
    Accessible.selected: card.isSelected

    opacity: card.isDeleting ? 0.25 : 1
    scale: card.isDeleting ? 0.94 : 1
    Behavior on opacity { enabled: !card.reduceMotion; NumberAnimation { duration: 300 } }
    Behavior on scale { enabled: !card.reduceMotion; NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }

    IslandGlassSurface {
        anchors.fill: parent
        accent: card.accent
        isHovered: card.isHovered
        isSelected: card.isSelected
        isProminent: card.isSelected
        chromeStyle: "clipboard"
        cornerRadius: 16
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: footer.top; margins: 10 }
        clip: true

        ClipboardCardThumbnail {
            id: thumbnail
            anchors.fill: parent
            store: card.store
            itemKey: card.viewModel.keyOf(card.clipId)
            refreshToken: card.thumbnailRefreshToken
            fills: card.kind === "image"
            visible: hasImage
        }
        // Each of the three bodies below lays its text out only while it shows.
        IslandText {
            id: prose
            anchors.fill: parent
            anchors.topMargin: card.textTopInset - body.anchors.margins
            visible: !thumbnail.hasImage && !card.isCode && (card.kind === "text" || card.kind === "unknown")
            text: !prose.visible ? "" : card.preview.length > 0 ? card.preview.substring(0, 800) : card.title
            // Prose breaks between words, long unbroken runs anywhere.
            wrapMode: Text.Wrap
            maximumLineCount: 6
            elide: Text.ElideRight
            color: IslandStyle.white(0.9)
            font: IslandStyle.systemFont(13, Font.Medium)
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

    Item {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 10; rightMargin: 8; bottomMargin: 8 }
        height: 22
        IslandText {
            anchors { left: parent.left; right: badge.left; rightMargin: 6; verticalCenter: parent.verticalCenter }
            text: card.footerText
            elide: Text.ElideRight
            color: IslandStyle.textSecondary
            font: IslandStyle.systemFont(11, Font.Medium)
        }
        Rectangle {
            id: badge
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            visible: card.quickCopyLabel.length > 0
            width: visible ? Math.max(22, badgeText.implicitWidth + 10) : 0
            height: 20
            radius: 6
            color: IslandStyle.white(0.08)
            border.color: IslandStyle.white(0.12)
            IslandText {
                id: badgeText
                anchors.centerIn: parent
                text: IslandStyle.keyName(card.quickCopyLabel)
                color: IslandStyle.textSecondary
                font: IslandStyle.systemFont(10.5, Font.DemiBold)
            }
        }
    }

    // Copied: a short check over the card, made the first time the card is copied.
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: card.isCopied || card.wasCopied
        sourceComponent: Rectangle {
            radius: 16
            color: IslandStyle.black(0.55)
            visible: opacity > 0
            opacity: card.isCopied ? 1 : 0
            Behavior on opacity { enabled: !card.reduceMotion; NumberAnimation { duration: 180 } }
            IslandSymbol {
                anchors.centerIn: parent
                width: 34; height: 34; pointSize: 28
                name: "checkmark.circle.fill"
                color: IslandStyle.green
            }
        }
    }

    // Deleting: the dust effect over the card (the one the task detail plays), made when the
    // delete starts and dropped when it ends.
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: card.isDeleting
        sourceComponent: TaskDeleteDustOverlay {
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

    HoverHandler { id: pointer }
    // The first click copies; a second one within the double-click interval opens the preview.
    TapHandler {
        id: tap
        enabled: !card.isDeleting
        onTapped: {
            if (tap.tapCount >= 2)
                card.viewModel.openPreview(card.clipId)
            else
                card.viewModel.copy(card.clipId)
        }
    }

    // Delete at the top left and pin at the top right. The pin always shows (white while
    // unpinned, blue while pinned); delete shows while the card is hovered or selected, and both
    // take clicks only then. The controls' hover, taps and tooltips are made the first time they
    // can take a click; until then the pin is drawn by its face alone.
    readonly property bool controlsTakeHits: (card.isHovered || card.isSelected) && !card.isDeleting
    property bool controlsWereShown: false
    onControlsTakeHitsChanged: if (card.controlsTakeHits) card.controlsWereShown = true
    readonly property color controlFill: IslandStyle.black(card.isHovered ? 0.42 : 0.28)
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
