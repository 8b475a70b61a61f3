pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The island's pressable look for a button's label, which goes inside it: while `pressed` the
// label presses in to 0.97 about its centre (with `includeScale`, never under Reduce Motion), dims
// slightly, and a 1 pt accent outline shows inside a rounded rectangle of `cornerRadius` (0.28 of
// the accent when `prominent`, else 0.18). The changes spring (0.16 s, damping 0.74). The dim and
// the outline exist only while pressed and take no input; the button owns its pointer handling
// and never takes keyboard focus.
Item {
    id: style
    property color accent: IslandStyle.white(0.92)
    property real cornerRadius: 12
    property bool prominent: false
    property bool includeScale: true
    property bool reduceMotion: false
    // The button is held down.
    property bool pressed: false
    default property alias label: face.data

    activeFocusOnTab: false

    Item {
        id: face
        anchors.fill: parent
        scale: style.pressed && style.includeScale && !style.reduceMotion ? 0.97 : 1
        Behavior on scale { IslandNumberAnimation { curve: IslandStyle.pressAnimation() } }
    }
    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        active: style.pressed
        sourceComponent: Rectangle {
            radius: style.cornerRadius
            antialiasing: true
            color: IslandStyle.black(0.02)
            border.width: 1
            border.color: IslandStyle.withOpacity(style.accent, style.prominent ? 0.28 : 0.18)
        }
    }
}
