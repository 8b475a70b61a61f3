import QtQuick
import Kalvor

// The small rounded box of a task row: interactive in the open lists, a completed record in the
// Completed list. Its look comes from TasksTabStyle.
Item {
    id: box
    property bool isCompleted: false
    property bool isHovered: false
    property string filter: "Today"
    readonly property var look: TasksTabStyle.checkbox(filter, isCompleted, isHovered)

    implicitWidth: 18
    implicitHeight: 18

    Rectangle {
        anchors.fill: parent
        radius: 5
        antialiasing: true
        color: box.look.fill
        border.width: box.look.outlineWidth
        border.color: box.look.outline
    }
    IslandSymbol {
        anchors.centerIn: parent
        width: 12; height: 12
        visible: box.look.showsCheckmark
        name: "checkmark"
        pointSize: box.look.checkmarkPointSize
        color: box.look.checkmark
    }
}
