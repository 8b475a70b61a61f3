import QtQuick
import Kalvor

// One task of the Tasks list: checkbox, title, due or history text and a chevron on a rounded
// row tinted by the task's urgency and the row's state. A click on the row selects it; a click on
// the checkbox completes or reopens it.
Item {
    id: row
    property string taskID: ""
    property string title: ""
    property string accessoryText: ""
    property string urgency: "unscheduled"
    property string filter: "Today"
    property bool isCompleted: false
    property bool isArchived: false
    property bool isSelected: false
    property bool isCompleting: false
    property bool isReopening: false
    property bool isHighlighted: false
    property bool reduceMotion: false
    // False while the row changes to another task: its state is set, not animated.
    property bool animatesChanges: true
    // A layer beneath all the list's rows where the row draws its background, at `backdropOrigin`
    // (the row's place on the layer), shown while `backdropShown`. With every background drawn
    // before every row's texts and symbols, the renderer draws each kind for the whole list at
    // once rather than row by row. None: the background is drawn under the row itself.
    property Item backdropLayer: null
    property point backdropOrigin: Qt.point(0, 0)
    property bool backdropShown: true
    readonly property bool isHovered: hover.hovered
    readonly property bool isArchivedHistory: filter === "Completed" && isArchived
    signal selectRequested()
    signal completeRequested()

    implicitHeight: 26

    Item {
        id: body
        width: row.width
        height: row.height
        x: TasksTabStyle.rowExitOffset(row.isCompleting, row.reduceMotion)
        opacity: TasksTabStyle.rowExitOpacity(row.isCompleting, row.reduceMotion)
        Behavior on x { enabled: row.animatesChanges; IslandNumberAnimation { curve: TasksTabStyle.rowAnimation(row.reduceMotion) } }
        Behavior on opacity { enabled: row.animatesChanges; IslandNumberAnimation { curve: TasksTabStyle.rowAnimation(row.reduceMotion) } }

        // The row's tint and outline: under the row, or on the list's layer beneath all its rows
        // (`backdropLayer`), where it follows the row's place and its exit motion.
        Item {
            id: backdrop
            objectName: "taskRowBackdrop_" + row.taskID
            parent: row.backdropLayer ? row.backdropLayer : body
            x: row.backdropLayer ? row.backdropOrigin.x + body.x : 0
            y: row.backdropLayer ? row.backdropOrigin.y : 0
            width: body.width
            height: body.height
            opacity: row.backdropLayer ? body.opacity : 1
            visible: row.visible && row.backdropShown
            Rectangle {
                anchors.fill: parent
                radius: 9
                antialiasing: true
                color: TasksTabStyle.rowBackground(row.urgency, row.filter, row.isArchived, row.isSelected, row.isHovered,
                                                   row.isCompleting, row.isHighlighted)
            }
            Rectangle {
                anchors.fill: parent
                radius: 9
                antialiasing: true
                color: TasksTabStyle.completingLayer(row.isCompleting)
            }
            Rectangle {
                anchors.fill: parent
                radius: 9
                antialiasing: true
                color: TasksTabStyle.highlightLayer(row.isHighlighted)
            }
            Rectangle {
                anchors.fill: parent
                radius: 9
                antialiasing: true
                color: "transparent"
                border.width: 1
                border.color: TasksTabStyle.rowBorder(row.urgency, row.filter, row.isSelected, row.isHovered)
            }
        }
        MouseArea {
            id: rowArea
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: row.selectRequested()
        }
        Item {
            id: checkboxButton
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 18; height: 18
            Accessible.role: Accessible.CheckBox
            Accessible.name: row.isCompleted ? "Reopen task" : "Complete task"
            CompletionCheckbox {
                anchors.fill: parent
                filter: row.filter
                isCompleted: row.isCompleted || row.isCompleting
                isHovered: row.isHovered || row.isCompleting || row.isReopening
                scale: TasksTabStyle.checkboxScale(row.isCompleting, row.isReopening, row.reduceMotion)
                Behavior on scale { enabled: row.animatesChanges; IslandNumberAnimation { curve: TasksTabStyle.checkboxAnimation(row.reduceMotion) } }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: row.completeRequested()
            }
        }
        IslandText {
            id: titleText
            anchors.left: checkboxButton.right
            anchors.leftMargin: 8
            anchors.right: accessory.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            font: IslandStyle.font("bodySemibold")
            color: TasksTabStyle.titleColor(row.filter, row.isArchived)
            elide: Text.ElideRight
        }
        Row {
            id: accessory
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            IslandSymbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: row.isArchivedHistory
                width: visible ? 11 : 0; height: 11
                name: "archivebox.fill"
                pointSize: 9
                color: IslandStyle.textTertiary
            }
            IslandText {
                anchors.verticalCenter: parent.verticalCenter
                text: row.accessoryText
                font: IslandStyle.font("captionSemibold")
                color: TasksTabStyle.accessoryColor(row.urgency, row.filter, row.isArchived)
            }
        }
        IslandSymbol {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 10; height: 10
            name: "chevron.right"
            pointSize: 9
            color: IslandStyle.textTertiary
        }
    }
    HoverHandler { id: hover }
}
