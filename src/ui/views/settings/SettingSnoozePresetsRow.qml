pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The snooze presets: one chip per preset, lit while it is offered. A press asks for the
// opposite state; when the last preset would go, the split model refuses and the row shows why.
SettingRowShell {
    id: row
    required property var options
    required property var unavailable
    contentHeight: body.height

    Column {
        id: body
        width: parent.width
        spacing: 8

        Text {
            text: "Presets"
            textFormat: Text.PlainText
            font: row.titleFont()
            color: row.primary
        }
        Text {
            width: parent.width
            text: "Choose which snooze options appear in Live and Tasks"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: row.captionFont()
            color: row.secondary
        }
        Row {
            spacing: 6
            Repeater {
                model: row.options
                delegate: Rectangle {
                    id: chip
                    required property string modelData
                    readonly property bool presetOn: row.unavailable.indexOf(modelData) < 0
                    objectName: "snoozeChip_" + modelData
                    width: chipText.implicitWidth + 20
                    height: 24
                    radius: 12
                    color: chip.presetOn ? IslandStyle.withOpacity(row.accent, 0.22)
                                         : (row.island ? IslandStyle.white(0.06) : IslandStyle.withOpacity(row.systemPalette.windowText, 0.05))
                    border.width: 1
                    border.color: chip.presetOn ? IslandStyle.withOpacity(row.accent, 0.55)
                                                : (row.island ? IslandStyle.border : IslandStyle.withOpacity(row.systemPalette.windowText, 0.14))
                    opacity: chip.presetOn ? 1 : 0.6
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: "Snooze preset " + modelData
                    Accessible.checked: chip.presetOn

                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.modelData
                        textFormat: Text.PlainText
                        font: row.island ? IslandStyle.font("smallSemibold") : Qt.font({ pointSize: 9, weight: Font.Medium })
                        color: row.primary
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: row.splitModel.toggleSnoozePreset(chip.modelData, !chip.presetOn)
                    }
                }
            }
        }
        Text {
            objectName: "blockedMessage"
            width: parent.width
            visible: row.showsBlockedMessage
            text: row.blockedMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: row.captionFont()
            color: IslandStyle.orange
        }
    }
}
