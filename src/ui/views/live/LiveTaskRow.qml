pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// One task of the Live tasks card: checkbox, title (opens the detail), due label in its urgency
// colour, and the snooze control whose strip of options opens above the row. The completing look
// (green fill, 8-point slide and fade) and the strip's spring run the same under Reduce Motion.
// No control takes keyboard focus.
Item {
    id: row
    required property UpcomingTasksCardModel cardModel
    required property string taskID
    required property string title
    required property string dueText
    required property string urgency
    required property bool isCompleting
    required property bool isSnoozeOpen
    property bool isFirstRow: false
    property real rowHeight: 22
    property real checkboxSize: 14
    property real clockButtonSize: 22
    readonly property bool isHovered: hover.hovered

    objectName: "liveTaskRow_" + taskID
    height: rowHeight
    z: isSnoozeOpen ? 3 : 1

    Item {
        id: body
        anchors.fill: parent
        opacity: row.isCompleting ? 0.45 : 1
        transform: Translate {
            x: row.isCompleting ? 8 : 0
            Behavior on x { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
        }
        Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: row.isCompleting ? IslandStyle.withOpacity(IslandStyle.green, 0.16)
                                    : IslandStyle.urgencyLiveRowFill(row.urgency, row.isHovered)
        }
        Item {
            id: checkbox
            objectName: "liveTaskCheckbox"
            anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
            width: row.checkboxSize; height: row.checkboxSize
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: row.isCompleting ? IslandStyle.green : "transparent"
                border.width: 1.2
                border.color: row.isCompleting ? IslandStyle.green : IslandStyle.white(0.42)
            }
            IslandSymbol {
                anchors.centerIn: parent
                visible: row.isCompleting
                name: "checkmark"
                pointSize: row.checkboxSize * 0.6
                width: row.checkboxSize * 0.7; height: width
                color: "black"
            }
            TapHandler { onTapped: row.cardModel.complete(row.taskID) }
        }
        IslandText {
            objectName: "liveTaskTitle"
            anchors { left: checkbox.right; leftMargin: 7; right: due.left; rightMargin: 6; verticalCenter: parent.verticalCenter }
            text: row.title
            font: IslandStyle.font("smallSemibold")
            elide: Text.ElideRight
            TapHandler { onTapped: row.cardModel.openTaskDetail(row.taskID) }
        }
        IslandText {
            id: due
            objectName: "liveTaskDue"
            // Clear of the snooze control, which sits beside the body.
            anchors { right: parent.right; rightMargin: (snooze.visible ? row.clockButtonSize + 3 : 0) + 6; verticalCenter: parent.verticalCenter }
            text: row.dueText
            font: IslandStyle.font("microSemibold")
            color: IslandStyle.urgencyDueTextColor(row.urgency)
        }
    }

    LiveTaskSnoozeControl {
        id: snooze
        anchors { right: parent.right; rightMargin: 3; verticalCenter: parent.verticalCenter }
        size: row.clockButtonSize
        visible: row.cardModel.snoozeOptions.length > 0
        isOpen: row.isSnoozeOpen
        opensUpward: !row.isFirstRow
        options: row.cardModel.snoozeOptions
        onToggled: row.cardModel.toggleSnooze(row.taskID)
        onSelected: function(option) { row.cardModel.snooze(row.taskID, option) }
    }
    HoverHandler { id: hover }
}
