pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Fusion as Fusion
import Kalvor

// The card at the top of the Shortcuts pane while keys conflict: how many, one line each, and
// two buttons. "Fix for me" runs the automatic fix (unavailable when nothing can be fixed);
// "Review" opens the key customisation. Each press runs one action.
SettingRowShell {
    id: row
    required property var options
    plated: false
    contentHeight: card.height

    Rectangle {
        id: card
        width: parent.width
        implicitHeight: resolveColumn.implicitHeight + 20
        radius: 10
        color: Qt.rgba(1, 0.27, 0.23, 0.10)
        border.width: 1
        border.color: Qt.rgba(1, 0.27, 0.23, 0.45)

        Column {
            id: resolveColumn
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 6

            Text {
                text: row.options.length === 1 ? "1 shortcut conflict" : row.options.length + " shortcut conflicts"
                textFormat: Text.PlainText
                font: row.titleFont()
                color: row.primary
            }
            Repeater {
                model: row.options
                delegate: SettingInlineConflictLabel {
                    required property string modelData
                    width: resolveColumn.width
                    message: modelData
                    font: row.captionFont()
                    color: row.secondary
                }
            }
            Row {
                spacing: 8
                Fusion.Button {
                    text: "Fix for me"
                    enabled: row.rowEnabled
                    onClicked: row.splitModel.autoFixConflicts()
                }
                Fusion.Button {
                    text: "Review"
                    onClicked: row.splitModel.setShortcutCustomizationShown(true)
                }
            }
        }
    }
}
