import QtQuick
import Kalvor

// The camera mirror. The island hands every content view the same context (IslandTabContext); each view
// takes what it needs from it.
Item {
    id: view
    required property IslandTabContext context

    IslandModePlaceholder {
        anchors.fill: parent
        symbol: "person.crop.square.badge.camera"
        accent: IslandStyle.cyan
    }
}
