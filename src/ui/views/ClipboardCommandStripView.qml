pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The Clipboard tab's key strip: "Press", then Space Preview, ↵ Copy, P Pin and the configured
// delete key's cap with Delete, on the cyan jewel surface. A narrow strip shortens "Press" before
// any command. It shows keys only and takes no input.
Item {
    id: strip
    // The delete shortcut's key cap ("⌫", "⌦", "⌘⌫", …); Command reads as Ctrl.
    required property string deleteKey

    readonly property string deleteKeyName: IslandStyle.keyName(strip.deleteKey)
    readonly property var commands: [
        { "keys": ["Space"], "label": "Preview" },
        { "keys": ["↵"], "label": "Copy" },
        { "keys": ["P"], "label": "Pin" },
        { "keys": [strip.deleteKeyName], "label": "Delete" }
    ]

    implicitHeight: 30
    Accessible.role: Accessible.StaticText
    Accessible.name: "Press Space Preview, Return Copy, P Pin, " + strip.deleteKeyName + " Delete"

    IslandJewelSurface {
        anchors.fill: parent
        accent: IslandStyle.cyan
        cornerRadius: 16
    }

    Row {
        anchors { left: parent.left; leftMargin: 10; right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 6
        IslandText {
            id: press
            anchors.verticalCenter: parent.verticalCenter
            objectName: "clipboardCommandStripPress"
            text: "Press"
            width: Math.max(0, Math.min(press.implicitWidth, parent.width - commandRow.implicitWidth - parent.spacing))
            visible: press.width > 0
            elide: Text.ElideRight
            color: IslandStyle.white(0.48)
            font: IslandStyle.systemFont(11, Font.DemiBold)
        }
        Row {
            id: commandRow
            objectName: "clipboardCommandStripCommands"
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Repeater {
                model: strip.commands
                delegate: Row {
                    id: command
                    required property var modelData
                    // A command taken out of the strip (another delete key chosen) is unparented
                    // before it goes, and so are its key caps.
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    spacing: 4
                    Repeater {
                        model: command.modelData.keys
                        delegate: IslandKeyCap {
                            required property string modelData
                            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                            text: modelData
                        }
                    }
                    IslandText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: command.modelData.label
                        maximumLineCount: 1
                        color: IslandStyle.white(0.7)
                        font: IslandStyle.systemFont(11, Font.DemiBold)
                    }
                }
            }
        }
    }
}
