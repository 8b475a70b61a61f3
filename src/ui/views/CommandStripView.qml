pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The key hints of the Alt-layer command session: which key opens each part of the island, or,
// as a guide tip, which key shows every shortcut. It informs only; the keys are handled by the
// panel's key handling.
Item {
    id: strip
    property string swapKey: ""
    property string liveKey: "L"
    property string clipboardKey: "C"
    property string tasksKey: "T"
    property string mirrorKey: "M"
    property string settingsKey: "G"
    property string helpKey: "."
    property bool showsGuideTip: false
    property bool reduceMotion: false
    property bool isHovered: hover.containsMouse

    implicitHeight: (showsGuideTip ? tipRow.implicitHeight : hintsRow.implicitHeight) + 14

    Accessible.role: Accessible.StaticText
    Accessible.name: showsGuideTip
        ? "Press " + helpKey + " for all shortcuts"
        : "Press " + liveKey + " Live, " + clipboardKey + " Clipboard, " + tasksKey + " Tasks, " + mirrorKey
          + " Mirror, " + settingsKey + " Settings, " + helpKey + " learn the shortcuts"

    Item {
        id: lifted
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

        Row {
            id: hintsRow
            objectName: "commandHints"
            visible: !strip.showsGuideTip
            anchors.centerIn: parent
            spacing: 6
            IslandText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Press"
                font: IslandStyle.systemFont(11, Font.DemiBold)
                color: IslandStyle.white(0.48)
            }
            Repeater {
                model: [
                    { key: strip.liveKey, label: "Live", symbol: "sparkles" },
                    { key: strip.clipboardKey, label: "Clip", symbol: "doc.on.clipboard" },
                    { key: strip.tasksKey, label: "Tasks", symbol: "checklist" },
                    { key: strip.mirrorKey, label: "Mirror", symbol: "person.crop.square.badge.camera" },
                    { key: strip.settingsKey, label: "Set", symbol: "gearshape" },
                    { key: strip.helpKey, label: "Keys", symbol: "keyboard" }
                ]
                delegate: Row {
                    id: hint
                    // {key, label, symbol}
                    required property var modelData
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    IslandSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: hint.modelData.symbol
                        pointSize: 10
                        width: 12; height: 12
                        color: IslandStyle.white(0.72)
                    }
                    IslandKeyCap {
                        anchors.verticalCenter: parent.verticalCenter
                        text: hint.modelData.key.toUpperCase()
                    }
                    IslandText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: hint.modelData.label
                        font: IslandStyle.systemFont(11, Font.DemiBold)
                        color: IslandStyle.white(0.7)
                    }
                }
            }
        }

        Row {
            id: tipRow
            objectName: "commandGuideTip"
            visible: strip.showsGuideTip
            anchors.centerIn: parent
            spacing: 8
            IslandSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "keyboard"
                pointSize: 11
                width: 13; height: 13
                color: IslandStyle.white(0.72)
            }
            IslandText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Press"
                font: IslandStyle.systemFont(11, Font.DemiBold)
                color: IslandStyle.white(0.48)
            }
            IslandKeyCap {
                anchors.verticalCenter: parent.verticalCenter
                text: strip.helpKey
            }
            IslandText {
                anchors.verticalCenter: parent.verticalCenter
                text: "for all shortcuts"
                font: IslandStyle.systemFont(11, Font.DemiBold)
                color: IslandStyle.white(0.78)
            }
        }
    }

    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }
}
