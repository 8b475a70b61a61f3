pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The clock button of a Live task row and, while open, its strip of snooze options above it
// (entering with a 0.97 scale and a fade from its bottom-trailing corner). The button's hit
// circle is larger than its face. Takes no keyboard focus.
Item {
    id: control
    property real size: 22
    property bool isOpen: false
    property var options: []
    // Above the button (rows below the first); beside it, to the left, where above would leave
    // the card.
    property bool opensUpward: true
    signal toggled()
    signal selected(string option)

    readonly property real hitDiameter: Math.max(size, 28)
    width: size
    height: size
    z: isOpen ? 12 : 1

    IslandJewelSurface {
        anchors.fill: parent
        accent: IslandStyle.cyan
        isHovered: hit.containsMouse || control.isOpen
        cornerRadius: control.size / 2
    }
    IslandSymbol {
        anchors.centerIn: parent
        name: "clock.arrow.circlepath"
        pointSize: control.size * 0.5
        width: control.size * 0.58; height: width
        color: control.isOpen ? IslandStyle.cyan : IslandStyle.white(0.75)
    }
    MouseArea {
        id: hit
        objectName: "snoozeButton"
        anchors.centerIn: parent
        width: control.hitDiameter
        height: control.hitDiameter
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: control.toggled()
    }

    Item {
        id: strip
        objectName: "snoozeStrip"
        x: control.opensUpward ? control.width - width : -width - 6
        y: control.opensUpward ? -height - 6 : (control.height - height) / 2
        width: options.implicitWidth + 8
        height: options.implicitHeight + 8
        z: 20
        visible: opacity > 0.01
        opacity: control.isOpen ? 1 : 0
        scale: control.isOpen ? 1 : 0.97
        transformOrigin: Item.BottomRight
        Behavior on opacity { IslandNumberAnimation { curve: IslandStyle.spring(0.2, 0.88) } }
        Behavior on scale { IslandNumberAnimation { curve: IslandStyle.spring(0.2, 0.88) } }

        IslandGlassSurface {
            anchors.fill: parent
            accent: IslandStyle.cyan
            cornerRadius: height / 2
        }
        Row {
            id: options
            anchors.centerIn: parent
            spacing: 4
            Repeater {
                model: control.options
                delegate: IslandPillButton {
                    required property string modelData
                    objectName: "snoozeOption_" + modelData
                    text: modelData
                    height: 22
                    onClicked: control.selected(modelData)
                }
            }
        }
    }
}
