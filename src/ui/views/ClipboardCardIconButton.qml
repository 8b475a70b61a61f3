import QtQuick
import Kalvor

// A small round symbol button on a card or in the preview, in the island's pressable style (its
// accent is the tint); it never takes keyboard focus. Its tooltip is made the first time it is
// hovered.
Item {
    id: button
    property string symbol: "xmark"
    property color tint: IslandStyle.white(0.85)
    property string toolTipText: ""
    property real size: 26
    // The circle's fill and its 1 pt edge; the owner darkens the fill while its card is hovered.
    property color fill: IslandStyle.black(0.55)
    property color borderColor: IslandStyle.white(0.14)
    // The button's own hover lightens its circle (a card's buttons follow the card's hover instead).
    property bool lightensOnHover: true
    property bool reduceMotion: false
    readonly property bool pressed: tap.pressed
    signal clicked()

    width: size; height: size
    activeFocusOnTab: false
    Accessible.role: Accessible.Button
    Accessible.name: button.toolTipText

    IslandPressableButtonStyle {
        anchors.fill: parent
        accent: button.tint
        cornerRadius: button.size / 2
        reduceMotion: button.reduceMotion
        pressed: tap.pressed
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            antialiasing: true
            color: hover.hovered && button.lightensOnHover ? IslandStyle.white(0.2) : button.fill
            border.color: button.borderColor
        }
        IslandSymbol {
            anchors.centerIn: parent
            width: button.size * 0.55; height: width; pointSize: button.size * 0.45
            name: button.symbol
            color: button.tint
        }
    }
    HoverHandler { id: hover }
    // Takes the press for itself, so the card under it does not take the click as a copy too.
    TapHandler {
        id: tap
        gesturePolicy: TapHandler.WithinBounds
        onTapped: button.clicked()
    }
    IslandHoverToolTip {
        shown: hover.hovered && button.toolTipText.length > 0
        text: button.toolTipText
    }
}
