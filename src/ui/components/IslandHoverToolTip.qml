import QtQuick
import Kalvor

// An IslandToolTip made only once its owner is first hovered: a tooltip is a popup of several
// items, and most are never shown, so a view full of buttons mounts without them. Declared inside
// the item it explains (it fills it and takes no input); `shown` follows that item's hover.
Item {
    id: lazyTip
    property bool shown: false
    property string text: ""
    property bool wasShown: false
    onShownChanged: if (lazyTip.shown) lazyTip.wasShown = true
    anchors.fill: parent

    Loader {
        anchors.fill: parent
        active: lazyTip.wasShown
        sourceComponent: IslandToolTip {
            visible: lazyTip.shown
            text: lazyTip.text
        }
    }
}
