pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The icon of the application a clip came from, in a rounded square of `size`: the presentation's
// icon fitted in it, else the two-devices symbol for a clip from another device, else a dashed
// application outline. A faint cyan glow (brighter while the card is selected) under a soft
// shadow. Its help text (the application's name) shows while the pointer rests on it; it takes no
// clicks.
Item {
    id: icon
    required property ClipboardItemCardState cardState
    property real size: 32
    property bool isSelected: false

    width: icon.size
    height: icon.size
    Accessible.role: Accessible.Graphic
    Accessible.name: icon.cardState ? icon.cardState.sourceAppHelp : ""

    readonly property bool hasImage: icon.cardState !== null && icon.cardState.hasSourceIcon

    IslandRectangularGlow {
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        glowRadius: 8
        cornerRadius: 0.25 * icon.size + glowRadius
        color: IslandStyle.black(0.26)
    }
    IslandRectangularGlow {
        anchors.fill: parent
        glowRadius: icon.isSelected ? 9 : 5
        cornerRadius: 0.25 * icon.size + glowRadius
        color: IslandStyle.withOpacity(IslandStyle.cyan, icon.isSelected ? 0.18 : 0.08)
    }
    // The picture is made only for a clip that has one; its square corners are rounded off by the
    // picture's own transparency or the rounded mask below.
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: icon.hasImage
        sourceComponent: ClipboardCardThumbnail {
            cardState: icon.cardState
            showsSourceIcon: true
        }
    }
    IslandSymbol {
        anchors.centerIn: parent
        visible: !icon.hasImage
        readonly property bool remote: icon.cardState !== null && icon.cardState.isRemoteSource
        width: icon.size * (remote ? 0.58 : 0.66); height: width
        pointSize: icon.size * (remote ? 0.48 : 0.55)
        name: remote ? "laptop.and.phone" : "app.dashed"
        color: IslandStyle.white(remote ? 0.86 : 0.58)
    }
    HoverHandler { id: hover }
    IslandHoverToolTip {
        shown: hover.hovered
        text: icon.cardState ? icon.cardState.sourceAppHelp : ""
    }
}
