import QtQuick
import Kalvor

// An IslandToolTip made only once its owner is first hovered: a tooltip is a popup of several
// items, and most are never shown, so a view full of buttons mounts without them. Declared inside
// the item it explains (it fills it and takes no input); `shown` follows that item's hover.
Item {
    id: lazyTip
    property bool shown: false
    property string text: ""
    property IslandToolTip tip: null
    anchors.fill: parent

    // Made with this item as its parent, so the popup finds its window from the start.
    onShownChanged: {
        if (lazyTip.shown && lazyTip.tip === null)
            lazyTip.tip = tipComponent.createObject(lazyTip) as IslandToolTip
    }
    Component {
        id: tipComponent
        IslandToolTip {}
    }
    Binding {
        target: lazyTip.tip
        property: "text"
        value: lazyTip.text
        when: lazyTip.tip !== null
    }
    Binding {
        target: lazyTip.tip
        property: "visible"
        value: lazyTip.shown
        when: lazyTip.tip !== null
    }
}
