import QtQuick
import Kalvor

// The confirmation that quick add created a task; clicking it opens the task. The island shell
// draws the pill's body; this is its content.
Item {
    id: pill
    // The created task's title.
    required property string title
    property real contentOpacity: 1
    property real contentScale: 1
    property real contentOffsetY: 0
    property real contentTopInset: 0
    property bool reduceMotion: false
    property bool isHovered: area.containsMouse
    signal open()

    Accessible.role: Accessible.Button
    Accessible.name: "Added task"
    Accessible.description: "Opens the new task in Tasks"

    Item {
        id: face
        anchors.fill: parent
        opacity: pill.contentOpacity
        Behavior on opacity { IslandNumberAnimation { curve: IslandStyle.overlayAnimation(pill.reduceMotion) } }
        transform: [
            Scale {
                origin.x: face.width / 2
                origin.y: 0
                xScale: pill.contentScale * (pill.isHovered && !pill.reduceMotion ? 1.012 : 1)
                yScale: xScale
                Behavior on xScale { IslandNumberAnimation { curve: IslandStyle.hoverAnimation() } }
            },
            Translate { y: pill.contentOffsetY - (pill.contentOpacity < 1 && pill.contentTopInset === 0 ? 3 : 0) }
        ]

        Row {
            id: row
            anchors {
                left: parent.left; right: parent.right; top: parent.top
                leftMargin: 16; rightMargin: 16; topMargin: pill.contentTopInset + 10
            }
            height: Math.max(28, face.height - pill.contentTopInset - 20)
            spacing: 10

            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 28; height: 28
                Rectangle { anchors.fill: parent; radius: 14; antialiasing: true; color: IslandStyle.withOpacity(IslandStyle.green, 0.22) }
                IslandSymbol {
                    anchors.centerIn: parent
                    name: "checkmark"
                    pointSize: 13
                    width: 14; height: 14
                    color: IslandStyle.green
                }
            }
            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                // Room left beside the badge and the chevron; the sizing makes the pill wide enough
                // for most titles, and a title longer than the widest pill ends in an ellipsis
                // rather than running off the pill's edge.
                readonly property real room: Math.max(0, row.width - 28 - 10 - 4 - 12)
                IslandText {
                    text: "Added task"
                    font: IslandStyle.font("bodySemibold")
                    color: IslandStyle.textPrimary
                }
                IslandText {
                    objectName: "successPillTitle"
                    width: Math.min(implicitWidth, texts.room)
                    elide: Text.ElideRight
                    text: pill.title
                    font: IslandStyle.font("caption")
                    color: IslandStyle.textSecondary
                }
            }
        }
        IslandSymbol {
            anchors { right: parent.right; rightMargin: 16; verticalCenter: row.verticalCenter }
            name: "chevron.right"
            pointSize: 12
            width: 12; height: 12
            color: IslandStyle.textTertiary
            opacity: pill.isHovered ? 1 : 0.7
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: pill.open()
        IslandHoverToolTip { shown: area.containsMouse; text: "Open task" }
    }
}
