import QtQuick
import Kalvor

// The cue that a newer version is known, with "Later" and "Update".
Item {
    id: strip
    property string swapKey: ""
    property string version: ""
    property string accessibilityLabel: ""
    property bool reduceMotion: false
    property bool isHovered: hover.containsMouse
    signal update()
    signal later()

    implicitHeight: Math.max(content.implicitHeight, 22) + 14

    Accessible.role: Accessible.StaticText
    Accessible.name: accessibilityLabel

    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    Item {
        anchors.fill: parent
        scale: IslandStyle.hoverScale(strip.isHovered, strip.reduceMotion, false)
        transform: Translate { y: IslandStyle.hoverOffset(strip.isHovered, strip.reduceMotion) }
        Behavior on scale { IslandNumberAnimation { curve: IslandStyle.hoverAnimation() } }

        IslandJewelSurface {
            anchors.fill: parent
            accent: IslandStyle.cyan
            isHovered: strip.isHovered
            cornerRadius: 18
        }

        Item {
            id: content
            anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
            implicitHeight: 22

            Row {
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                spacing: 10
                IslandSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.triangle.2.circlepath"
                    pointSize: 12
                    width: 14; height: 14
                    color: IslandStyle.white(0.78)
                }
                IslandText {
                    objectName: "updateStripText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Kalvor " + strip.version + " is available"
                    font: IslandStyle.systemFont(11, Font.DemiBold)
                    color: IslandStyle.white(0.86)
                }
            }
            Row {
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                spacing: 10
                IslandText {
                    objectName: "updateLaterButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Later"
                    font: IslandStyle.systemFont(11, Font.DemiBold)
                    color: IslandStyle.white(0.55)
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -4
                        cursorShape: Qt.PointingHandCursor
                        onClicked: strip.later()
                    }
                }
                Item {
                    objectName: "updateButton"
                    anchors.verticalCenter: parent.verticalCenter
                    width: updateLabel.implicitWidth + 20
                    height: updateLabel.implicitHeight + 10
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        antialiasing: true
                        color: IslandStyle.white(0.14)
                    }
                    IslandText {
                        id: updateLabel
                        anchors.centerIn: parent
                        text: "Update"
                        font: IslandStyle.systemFont(11, Font.Bold)
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: strip.update()
                    }
                }
            }
        }
    }
}
