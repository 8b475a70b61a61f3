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

    Component {
        id: tipComponent
        IslandToolTip {}
    }
    Loader {
        id: tipLoader
        anchors.fill: parent
        active: lazyTip.shown || lazyTip.wasShown
        sourceComponent: tipComponent
    }
    Binding {
        target: tipLoader.item
        property: "text"
        value: lazyTip.text
        when: tipLoader.item !== null
    }
    Binding {
        target: tipLoader.item
        property: "visible"
        value: lazyTip.shown
        when: tipLoader.item !== null
    }
}
