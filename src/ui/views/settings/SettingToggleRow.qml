pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Fusion as Fusion
import Kalvor

// A setting that is on or off: the labels and a switch, the desktop's in the window and the
// island's own in the island. The switch never takes focus; a flip goes to the split model, and
// the switch then shows the setting's state again, whether the change was taken or not.
SettingRowShell {
    id: row
    required property bool isOn
    contentHeight: body.height

    Item {
        id: body
        width: parent.width
        implicitHeight: Math.max(labels.implicitHeight, 22)
        Accessible.role: Accessible.CheckBox
        Accessible.name: row.title
        Accessible.description: row.subtitle
        Accessible.checked: row.isOn

        SettingRowLabels {
            id: labels
            shell: row
            reservedWidth: 56
        }
        IslandComponentHost {
            anchors.right: parent.right
            anchors.top: parent.top
            sourceComponent: row.island ? islandToggle : windowToggle
        }
    }
    Component {
        id: windowToggle
        Fusion.Switch {
            objectName: "settingSwitch"
            focusPolicy: Qt.NoFocus
            enabled: row.rowEnabled
            checked: row.isOn
            onToggled: {
                row.splitModel.setToggle(row.index, checked)
                checked = Qt.binding(() => row.isOn)
            }
        }
    }
    Component {
        id: islandToggle
        SettingsIslandSwitch {
            objectName: "settingSwitch"
            enabled: row.rowEnabled
            checked: row.isOn
            reduceMotion: row.reduceMotion
            onToggled: wanted => row.splitModel.setToggle(row.index, wanted)
        }
    }
}
