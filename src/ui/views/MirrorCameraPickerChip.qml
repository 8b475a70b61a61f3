pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The camera chip in the preview's corner: the chosen camera's name, and with two cameras or
// more a list above it to choose another. A row click selects that camera and closes the list.
Item {
    id: chip
    objectName: "mirrorCameraPickerChip"
    required property CameraMirrorService service
    property bool reduceMotion: false
    property bool listWanted: false
    readonly property int cameraCount: service ? service.cameraCount : 0
    readonly property bool hasMenu: cameraCount > 1
    readonly property bool showsList: listWanted && hasMenu
    readonly property string title: service && service.selectedCameraName !== "" ? service.selectedCameraName : "Camera"
    readonly property bool hot: area.containsMouse && hasMenu
    // Something of the chip's is drawn beyond the capsule, over the picture: the list, or the
    // tooltip (asked for while the pointer rests on the chip).
    readonly property bool coversPicture: list.visible || tip.isTipVisible
    width: capsule.width
    height: capsule.height
    visible: cameraCount > 0

    MirrorCameraPickerChipFace {
        id: capsule
        title: chip.title
        hasMenu: chip.hasMenu
        hot: chip.hot
        open: chip.showsList
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            enabled: chip.hasMenu
            onClicked: chip.listWanted = !chip.listWanted
        }
        // The chip's name only while the list is closed: above the chip it would cover the
        // list's lowest row.
        IslandHoverToolTip { id: tip; text: chip.title; shown: area.containsMouse && !chip.showsList }
    }

    // The list of cameras, above the chip, anchored at its bottom-left corner.
    Item {
        id: list
        objectName: "mirrorCameraList"
        width: 240
        height: Math.min(listView.contentHeight, 5 * 34) + 12
        x: 0
        y: -height - 8
        visible: opacity > 0
        opacity: chip.showsList ? 1 : 0
        scale: chip.showsList || chip.reduceMotion ? 1 : 0.94
        transformOrigin: Item.BottomLeft
        Behavior on opacity { NumberAnimation { duration: chip.reduceMotion ? 120 : 180; easing.type: Easing.OutCubic } }
        Behavior on scale { NumberAnimation { duration: chip.reduceMotion ? 0 : 200; easing.type: Easing.OutCubic } }
        IslandJewelSurface {
            anchors.fill: parent
            accent: IslandStyle.cyan
            isProminent: true
            cornerRadius: 14
        }
        ListView {
            id: listView
            anchors.fill: parent
            anchors.margins: 6
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            model: chip.service ? chip.service.availableCameras : []
            delegate: Rectangle {
                id: cameraRow
                required property var modelData
                readonly property bool selected: chip.service !== null && chip.service.selectedCameraID === modelData.id
                objectName: "mirrorCameraRow"
                width: ListView.view.width
                height: 34
                radius: 9
                color: rowArea.containsMouse ? IslandStyle.white(0.10) : "transparent"
                Row {
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    IslandSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: cameraRow.selected ? "checkmark.circle.fill" : "circle"
                        pointSize: 11
                        color: cameraRow.selected ? IslandStyle.cyan : IslandStyle.textTertiary
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        IslandText {
                            width: 180
                            elide: Text.ElideRight
                            text: cameraRow.modelData.name
                            font: IslandStyle.font("smallSemibold")
                        }
                        IslandText {
                            text: cameraRow.modelData.isBuiltIn ? "Built-in" : "External"
                            font: IslandStyle.font("caption")
                            color: IslandStyle.textSecondary
                        }
                    }
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        if (chip.service)
                            chip.service.selectCamera(cameraRow.modelData.id)
                        chip.listWanted = false
                    }
                }
                // Beside the list rather than above the row, where it would cover the row above.
                IslandHoverToolTip {
                    id: rowTip
                    text: cameraRow.modelData.name
                    shown: rowArea.containsMouse
                    placed: true
                    tipX: cameraRow.width + 14 // past the list's edge
                    tipY: rowTip.tip !== null ? (cameraRow.height - rowTip.tip.height) / 2 : 0
                }
            }
        }
    }
}
