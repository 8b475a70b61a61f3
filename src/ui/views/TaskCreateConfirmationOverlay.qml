import QtQuick
import Kalvor

// The confirmation shown over the list for a moment after a task was created: its title on a
// solid scrim. Fades out while `isExiting`.
Item {
    id: overlay
    property string taskTitle: ""
    property bool isExiting: false
    property bool reduceMotion: false
    property bool usesSolidScrim: true

    opacity: isExiting ? 0 : 1
    Behavior on opacity {
        IslandNumberAnimation { curve: overlay.reduceMotion ? IslandStyle.easeOut(0.12) : IslandStyle.spring(0.46, 0.9) }
    }

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: overlay.usesSolidScrim ? IslandStyle.withOpacity(TasksTabStyle.detailBackdrop(), 0.96) : IslandStyle.black(0.6)
    }
    Column {
        anchors.centerIn: parent
        width: parent.width - 40
        spacing: 8
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 46; height: 46; radius: 23
            color: IslandStyle.withOpacity(IslandStyle.mint, 0.24)
            border.width: 1
            border.color: IslandStyle.withOpacity(IslandStyle.mint, 0.42)
            IslandSymbol {
                anchors.centerIn: parent
                width: 20; height: 20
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
        }
        IslandText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: overlay.taskTitle
            font: IslandStyle.font("small")
            color: IslandStyle.textSecondary
            elide: Text.ElideRight
        }
    }
}
