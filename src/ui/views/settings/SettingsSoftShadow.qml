import QtQuick
import Kalvor

// A soft shadow of a rounded plate, drawn behind it and moved down by its offset: a faint core and
// two widening, fainter rings out to `spread` points past its edge. The plate covers the core but
// for the strip the offset uncovers, so only the core's bottom is drawn.
Item {
    id: shadow
    property real cornerRadius: 9
    property color shadowColor: "black"
    property real shadowOpacity: 0
    property real spread: 0

    // The core: only its bottom, where the offset uncovers it, is drawn.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Math.min(parent.height, 2 * shadow.cornerRadius)
        radius: shadow.cornerRadius
        color: IslandStyle.withOpacity(shadow.shadowColor, shadow.shadowOpacity * 0.6)
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -shadow.spread * 0.5
        visible: shadow.spread > 0.5
        radius: shadow.cornerRadius + shadow.spread * 0.5
        color: "transparent"
        border.width: shadow.spread * 0.5
        border.color: IslandStyle.withOpacity(shadow.shadowColor, shadow.shadowOpacity * 0.32)
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -shadow.spread
        visible: shadow.spread > 0.5
        radius: shadow.cornerRadius + shadow.spread
        color: "transparent"
        border.width: shadow.spread * 0.5
        border.color: IslandStyle.withOpacity(shadow.shadowColor, shadow.shadowOpacity * 0.12)
    }
}
