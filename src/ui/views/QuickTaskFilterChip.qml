import QtQuick
import Kalvor

// One filter chip above the Tasks list: the filter's title and its key hint on a jewel surface,
// outlined in mint. It never takes keyboard focus.
Item {
    id: chip
    property string title: ""
    property string shortcutLabel: ""
    property bool isSelected: false
    property bool reduceMotion: false
    readonly property bool isHovered: hover.hovered
    signal activated()

    implicitHeight: 28
    implicitWidth: row.implicitWidth + 18
    Accessible.role: Accessible.Button
    Accessible.name: title

    Item {
        id: face
        anchors.fill: parent
        scale: area.pressed && !chip.reduceMotion ? 0.97 : 1
        Behavior on scale { IslandNumberAnimation { curve: IslandStyle.pressAnimation() } }

        IslandJewelSurface {
            anchors.fill: parent
            accent: IslandStyle.mint
            isHovered: chip.isHovered
            isSelected: chip.isSelected
            cornerRadius: 12
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            antialiasing: true
            border.width: 1
            border.color: TasksTabStyle.chipOutline(chip.isSelected, chip.isHovered)
        }
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 5
            IslandText {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.title
                font: IslandStyle.font("captionSemibold")
                color: chip.isSelected ? IslandStyle.textPrimary : IslandStyle.textSecondary
            }
            IslandText {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.shortcutLabel
                font: IslandStyle.font("monoMicro")
                color: IslandStyle.textTertiary
            }
        }
    }
    HoverHandler { id: hover }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.activated()
    }
}
