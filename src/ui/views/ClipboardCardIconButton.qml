import QtQuick
import Kalvor

// A small round symbol button on a card or in the preview; it never takes keyboard focus.
Item {
    id: button
    property string symbol: "xmark"
    property color tint: IslandStyle.white(0.85)
    property string toolTipText: ""
    property real size: 26
    // The circle's fill at rest (the button's own hover lightens it).
    property color fill: IslandStyle.black(0.55)
    property color borderColor: IslandStyle.white(0.14)
    signal clicked()

    width: size; height: size
    Accessible.role: Accessible.Button
    Accessible.name: button.toolTipText

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: hover.hovered ? IslandStyle.white(0.2) : button.fill
        border.color: button.borderColor
    }
    IslandSymbol {
        anchors.centerIn: parent
        width: button.size * 0.55; height: width; pointSize: button.size * 0.45
        name: button.symbol
        color: button.tint
    }
    HoverHandler { id: hover }
    // Takes the press for itself, so the card under it does not take the click as a copy too.
    TapHandler {
        gesturePolicy: TapHandler.WithinBounds
        onTapped: button.clicked()
    }
    IslandHoverToolTip {
        shown: hover.hovered && button.toolTipText.length > 0
        text: button.toolTipText
    }
}
