import QtQuick
import Kalvor

// The copy confirmation over a card: the card darkens under a green check while `shown`, fading
// in and out (at once under Reduce Motion). Takes no input.
Rectangle {
    id: overlay
    property bool shown: false
    property bool reduceMotion: false
    property real cornerRadius: 16

    radius: overlay.cornerRadius
    color: IslandStyle.black(0.55)
    visible: opacity > 0
    opacity: overlay.shown ? 1 : 0
    enabled: false
    Behavior on opacity { enabled: !overlay.reduceMotion; NumberAnimation { duration: 180 } }
    IslandSymbol {
        anchors.centerIn: parent
        width: 34; height: 34; pointSize: 28
        name: "checkmark.circle.fill"
        color: IslandStyle.green
    }
}
