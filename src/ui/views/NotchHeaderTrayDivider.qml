import QtQuick
import Kalvor

// The divider under the open island's header: a soft dark band with a faint light line.
Item {
    height: 6
    Rectangle { anchors.fill: parent; color: IslandStyle.black(0.28) }
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: IslandStyle.white(0.04)
    }
}
