pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// A setting chosen from a list (a key, the delete key, the default snooze): the labels and a
// menu picker. Options taken by another binding show as unavailable in the menu.
SettingRowShell {
    id: row
    required property string prefix
    required property var options
    required property var optionLabels
    required property var unavailable
    required property string selection
    required property string selectionLabel
    contentHeight: body.height

    Item {
        id: body
        width: parent.width
        implicitHeight: Math.max(labels.implicitHeight, 24)

        SettingRowLabels {
            id: labels
            shell: row
            reservedWidth: picker.width + 12
        }
        SettingsMenuPicker {
            id: picker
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
            available: row.rowEnabled
            options: row.options
            optionLabels: row.optionLabels
            unavailable: row.unavailable
            selection: row.selection
            onChosen: option => row.splitModel.choose(row.index, option)
        }
    }
}
