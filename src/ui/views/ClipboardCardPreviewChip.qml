import QtQuick
import Kalvor

// The card's "Preview" chip: the expand symbol, "Preview" and the space key's sign on a dark
// capsule, in the island's pressable style; a click opens the clip's preview. Its tooltip is made
// the first time it is hovered; it never takes keyboard focus.
Item {
    id: chip
    property bool reduceMotion: false
    readonly property string toolTipText: "Preview"
    signal clicked()

    implicitWidth: label.implicitWidth + 20
    implicitHeight: 28
    width: implicitWidth
    height: implicitHeight
    activeFocusOnTab: false
    Accessible.role: Accessible.Button
    Accessible.name: "Preview"

    IslandPressableButtonStyle {
        anchors.fill: parent
        accent: IslandStyle.white(0.92)
        cornerRadius: 14
        reduceMotion: chip.reduceMotion
        pressed: tap.pressed
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            antialiasing: true
            color: IslandStyle.black(0.52)
            border.color: IslandStyle.white(0.14)
        }
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 5
            IslandSymbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 12; height: 12; pointSize: 10
                name: "arrow.up.left.and.arrow.down.right"
                color: IslandStyle.white(0.92)
            }
            IslandText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Preview"
                color: IslandStyle.white(0.92)
                font: IslandStyle.systemFont(11, Font.DemiBold)
            }
            IslandText {
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2423"
                color: IslandStyle.white(0.55)
                font: IslandStyle.systemFont(10, Font.DemiBold)
            }
        }
    }
    HoverHandler { id: hover }
    TapHandler {
        id: tap
        gesturePolicy: TapHandler.WithinBounds
        onTapped: chip.clicked()
    }
    IslandHoverToolTip {
        shown: hover.hovered
        text: "Preview"
    }
}
