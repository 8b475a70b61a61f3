import QtQuick
import Kalvor

// One transport button of the now-playing card. It keeps no playback state: the symbol comes
// from the card, and a press only reports `pressed`. A disabled button still follows the pointer
// (its fill and border brighten); the lift and the accent shadow need it enabled.
Item {
    id: button
    property string symbol: ""
    property real iconSize: 12
    property color hoverAccent: IslandStyle.cyan
    property bool reduceMotion: false
    // Not the item's `enabled`: a disabled button must still see the pointer.
    property bool isEnabled: true
    readonly property bool isHovered: hover.containsMouse
    signal activated()

    readonly property bool lifts: isHovered && isEnabled
    scale: (hover.pressed && isEnabled && !reduceMotion ? 0.97 : 1) * IslandStyle.hoverScale(lifts, reduceMotion, true)
    transform: Translate { y: IslandStyle.hoverOffset(button.lifts, button.reduceMotion) }
    Behavior on scale { IslandNumberAnimation { curve: IslandStyle.hoverAnimation() } }

    // The accent shadow under a hovered, enabled button.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        radius: 9
        color: IslandStyle.withOpacity(button.hoverAccent, button.lifts ? 0.18 : 0)
        Behavior on color { ColorAnimation { duration: 180 } }
    }
    Rectangle {
        anchors.fill: parent
        radius: 9
        gradient: Gradient {
            GradientStop { position: 0; color: IslandStyle.white(button.isHovered ? 0.13 : 0.07) }
            GradientStop { position: 1; color: IslandStyle.white(0.015) }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 9
        color: IslandStyle.black(hover.pressed && button.isEnabled ? 0.36 : 0.34)
        border.width: 1
        border.color: hover.pressed && button.isEnabled ? IslandStyle.withOpacity(button.hoverAccent, 0.28)
                                                       : IslandStyle.white(button.isHovered ? 0.20 : 0.09)
    }
    IslandSymbol {
        anchors.centerIn: parent
        name: button.symbol
        pointSize: button.iconSize
        width: button.iconSize * 1.15
        height: button.iconSize * 1.15
        color: IslandStyle.white(button.isEnabled ? 0.9 : 0.28)
    }
    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        // Hover is followed even while disabled; presses need the button enabled.
        acceptedButtons: button.isEnabled ? Qt.LeftButton : Qt.NoButton
        onClicked: button.activated()
    }
}
