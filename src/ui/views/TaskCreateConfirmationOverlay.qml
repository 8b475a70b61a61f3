import QtQuick
import Kalvor

// The moment after a task was created: a dark rounded panel with a mint rim, a mint checkmark
// badge, "Task added" and the task's title on one line. Its content is in place from the first
// frame; only the exit fades, scrim, rim and content together as one layer (the layer exists
// only while fading).
Item {
    id: overlay
    property string taskTitle: ""
    property bool isExiting: false
    property bool reduceMotion: false
    property bool usesSolidScrim: true
    readonly property real checkmarkScale: 1
    readonly property real glowOpacity: 0.24
    readonly property bool isFading: fade.running

    opacity: isExiting ? 0 : 1
    layer.enabled: isFading
    Behavior on opacity {
        IslandNumberAnimation {
            id: fade
            curve: overlay.reduceMotion ? IslandStyle.easeOut(0.12) : IslandStyle.spring(0.46, 0.9)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 16
        antialiasing: true
        color: overlay.usesSolidScrim ? IslandStyle.black(0.58) : IslandStyle.black(0.4)
    }
    // The rim and its soft mint shadow.
    Rectangle {
        objectName: "confirmationRimShadow"
        anchors.fill: parent
        anchors.margins: -3
        radius: 19
        color: "transparent"
        border.width: 4
        border.color: IslandStyle.withOpacity(IslandStyle.mint, overlay.glowOpacity * 0.45 * 0.5)
    }
    Rectangle {
        objectName: "confirmationRim"
        anchors.fill: parent
        radius: 16
        antialiasing: true
        color: "transparent"
        border.width: 1.5
        border.color: IslandStyle.withOpacity(IslandStyle.mint, overlay.glowOpacity)
    }
    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 10
        Item {
            objectName: "confirmationBadge"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 46
            height: 46
            scale: overlay.checkmarkScale
            Rectangle {
                anchors.fill: parent
                radius: 23
                color: IslandStyle.withOpacity(IslandStyle.mint, 0.24)
                border.width: 1
                border.color: IslandStyle.withOpacity(IslandStyle.mint, 0.42)
            }
            IslandSymbol {
                anchors.centerIn: parent
                width: 20
                height: 20
                name: "checkmark"
                pointSize: 18
                color: IslandStyle.mint
            }
        }
        IslandText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Task added"
            font: IslandStyle.font("bodySemibold")
            color: IslandStyle.textPrimary
        }
        IslandText {
            objectName: "confirmationTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 16
            horizontalAlignment: Text.AlignHCenter
            text: overlay.taskTitle
            font: IslandStyle.font("caption")
            color: IslandStyle.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
