pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// A key that cannot be changed here, shown as its value in a capsule beside the labels.
SettingRowShell {
    id: row
    required property string prefix
    required property string selectionLabel
    contentHeight: body.height

    Item {
        id: body
        width: parent.width
        implicitHeight: Math.max(labels.implicitHeight, 24)

        SettingRowLabels {
            id: labels
            shell: row
            reservedWidth: value.width + 12
        }
        SettingsMenuPicker {
            id: value
            anchors.right: parent.right
            anchors.top: parent.top
            island: row.island
            systemPalette: row.systemPalette
            textColor: row.primary
            symbolColor: row.secondary
            maximumWidth: row.width * 0.5
            text: row.prefix + row.selectionLabel
            accessibleName: row.title
            accessibleValue: row.selectionLabel
            showsMenu: false
        }
    }
}
