import QtQuick
import Kalvor

// The due-task reminder that grows out of the notch: the task (click to open it) and Complete
// and Snooze. Its motion comes entirely from the values the root view passes in.
Item {
    id: pill
    // The reminded task: its title, its due label and its urgency ("overdue", "dueSoon", ...).
    required property string title
    required property string dueLabel
    required property string urgency
    property real contentOpacity: 1
    property real contentScale: 1
    property real contentOffsetY: 0
    property real contentTopInset: 0
    signal open()
    signal complete()
    signal snooze()

    readonly property color accent: IslandStyle.urgencyAccent(urgency)
    readonly property bool isHeaderHovered: headerArea.containsMouse
    readonly property bool isCompleteHovered: completeButton.hovered
    readonly property bool isSnoozeHovered: snoozeButton.hovered

    Accessible.role: Accessible.Grouping
    Accessible.name: "Task reminder"
    Accessible.description: "Opens the task in Tasks"

    Column {
        id: column
        anchors {
            left: parent.left; right: parent.right; top: parent.top
            leftMargin: 14; rightMargin: 14; topMargin: pill.contentTopInset + 10
        }
        spacing: 8
        opacity: pill.contentOpacity
        transform: [
            Scale { origin.x: column.width / 2; origin.y: 0; xScale: pill.contentScale; yScale: pill.contentScale },
            Translate { y: pill.contentOffsetY }
        ]

        Item {
            id: headerButton
            objectName: "reminderHeader"
            width: parent.width
            height: headerRow.implicitHeight + 8

            IslandRoundedShape {
                anchors.fill: parent
                topRadius: 11; bottomRadius: 11
                fillColor: IslandStyle.white(pill.isHeaderHovered ? 0.055 : 0)
            }
            IslandGradientBorder {
                anchors.fill: parent
                radius: 11
                lineWidth: 1
                colors: [IslandStyle.withOpacity(pill.accent, pill.isHeaderHovered ? 0.22 : 0),
                         IslandStyle.withOpacity(pill.accent, pill.isHeaderHovered ? 0.22 : 0)]
            }
            Row {
                id: headerRow
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 8; rightMargin: 8 }
                spacing: 10
                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 26; height: 26
                    Rectangle {
                        anchors.fill: parent
                        radius: 13
                        antialiasing: true
                        color: IslandStyle.withOpacity(pill.accent, pill.isHeaderHovered ? 0.28 : 0.22)
                    }
                    IslandSymbol {
                        objectName: "reminderSymbol"
                        anchors.centerIn: parent
                        name: IslandStyle.urgencyReminderSymbol(pill.urgency)
                        pointSize: 12
                        width: 13; height: 13
                        color: pill.accent
                    }
                }
                Column {
                    id: reminderTexts
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    // A title longer than the widest pill ends in an ellipsis instead of running
                    // under the chevron and off the pill.
                    readonly property real room: Math.max(0, headerRow.width - 26 - 10 - 4 - 12)
                    IslandText {
                        objectName: "reminderTitle"
                        width: Math.min(implicitWidth, reminderTexts.room)
                        elide: Text.ElideRight
                        text: pill.title
                        font: IslandStyle.font("bodySemibold")
                        color: IslandStyle.textPrimary
                    }
                    IslandText {
                        objectName: "reminderDueLabel"
                        width: Math.min(implicitWidth, reminderTexts.room)
                        elide: Text.ElideRight
                        text: pill.dueLabel
                        font: IslandStyle.font("caption")
                        color: IslandStyle.urgencyDueTextColor(pill.urgency)
                    }
                }
            }
            IslandSymbol {
                anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                name: "chevron.right"
                pointSize: 12
                width: 12; height: 12
                color: IslandStyle.textTertiary
                opacity: pill.isHeaderHovered ? 1 : 0.7
            }
            MouseArea {
                id: headerArea
                objectName: "reminderOpenArea"
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: pill.open()
                IslandHoverToolTip { shown: headerArea.containsMouse; text: "Open task detail" }
            }
        }

        Row {
            id: actions
            width: parent.width
            spacing: 8
            IslandPillButton {
                id: completeButton
                objectName: "reminderComplete"
                width: (actions.width - actions.spacing) / 2
                text: "Complete"
                textColor: "white"
                accent: IslandStyle.green
                prominent: true
                fillColor: IslandStyle.withOpacity(IslandStyle.green, hovered ? 0.28 : 0.18)
                borderColor: IslandStyle.withOpacity(IslandStyle.green, hovered ? 0.58 : 0.36)
                onClicked: pill.complete()
            }
            IslandPillButton {
                id: snoozeButton
                objectName: "reminderSnooze"
                width: (actions.width - actions.spacing) / 2
                text: "Snooze"
                textColor: IslandStyle.textPrimary
                accent: IslandStyle.cyan
                prominent: false
                fillColor: IslandStyle.white(hovered ? 0.085 : 0.045)
                borderColor: IslandStyle.withOpacity(IslandStyle.cyan, hovered ? 0.38 : 0.18)
                onClicked: pill.snooze()
            }
        }
    }
}
