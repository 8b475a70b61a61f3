import QtQuick
import Kalvor

// The dark band across the top of a compact pill where the camera notch sits.
Item {
    id: bridge
    property real clearance: 0
    property real shellWidth: 0
    property real notchWidth: 0

    Item {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: bridge.clearance
        Rectangle { anchors.fill: parent; color: IslandStyle.compactPillNotchBridge }
        Rectangle {
            objectName: "notchBridgeGradient"
            visible: bridge.shellWidth > bridge.notchWidth + 4
            anchors { top: parent.top; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
            width: bridge.notchWidth
            gradient: Gradient {
                GradientStop { position: 0.0; color: IslandStyle.compactPillNotchBridge }
                GradientStop { position: 0.5; color: IslandStyle.withOpacity(IslandStyle.compactPillNotchBridge, 0.92) }
                GradientStop { position: 1.0; color: IslandStyle.withOpacity(IslandStyle.compactPillNotchBridge, 0.72) }
            }
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: IslandStyle.white(0.035)
        }
    }
}
