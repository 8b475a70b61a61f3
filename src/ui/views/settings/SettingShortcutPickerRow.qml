pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// A setting chosen from a list (a key, the delete key, the default snooze): the title, what the
// key does followed by the chosen key, and a menu picker showing the choice. Options taken by another binding show as unavailable in the menu.
SettingRowShell {
    id: row
    required property string prefix
    required property var options
    required property var optionLabels
    required property var unavailable
    required property string selection
    required property string selectionLabel
    required property string conflictSeverity
    required property string conflictMessage
    contentHeight: body.height
    accentBarColor: conflictSeverity === "" ? "transparent"
                                            : IslandStyle.withOpacity(tint(conflictSeverity), splitModel.conflictAccentOpacity(conflictSeverity))

    function tint(severity: string): color {
        return severity === "error" ? IslandStyle.red : severity === "warning" ? IslandStyle.orange : IslandStyle.cyan
    }

    Item {
        id: body
        width: parent.width
        implicitHeight: Math.max(labelColumn.implicitHeight, 24)

        Column {
            id: labelColumn
            width: parent.width - picker.width - 12
            spacing: 4
            SettingRowLabels {
                shell: row
            }
            // What the key does, with the chosen key: "Alt, Alt, L".
            Text {
                objectName: "pickerCaption"
                width: parent.width
                visible: text !== ""
                text: row.prefix + row.selectionLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: row.captionFont()
                color: row.secondary
            }
            // The conflict this key is part of, under the labels.
            SettingInlineConflictLabel {
                objectName: "inlineConflictLabel"
                width: parent.width
                visible: row.conflictSeverity !== ""
                symbol: row.splitModel.conflictSymbol(row.conflictSeverity)
                tint: row.tint(row.conflictSeverity)
                message: row.conflictMessage
                font: row.island ? IslandStyle.font("caption") : Qt.font({ pointSize: 7.5, weight: Font.Medium })
                textColor: row.secondary
            }
        }
        SettingsMenuPicker {
            id: picker
            anchors.right: parent.right
            anchors.top: parent.top
            island: row.island
            systemPalette: row.systemPalette
            textColor: row.primary
            symbolColor: row.island ? IslandStyle.textTertiary : row.systemPalette.placeholderText
            maximumWidth: row.width * 0.5
            text: row.selectionLabel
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
