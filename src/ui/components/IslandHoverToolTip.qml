import QtQuick
import Kalvor

// An IslandToolTip made only once its owner is first hovered: a tooltip is a popup of several
// items, and most are never shown, so a view full of buttons mounts without them. Declared inside
// the item it explains (it fills it and takes no input); `shown` follows that item's hover.
Item {
    id: lazyTip
    property bool shown: false
    property string text: ""
    // Typed as a plain object and made from its file: naming the tooltip's type here would load
    // the controls module with every view that holds a button.
    property QtObject tip: null
    anchors.fill: parent

    // Made with this item as its parent, so the popup finds its window from the start.
    onShownChanged: {
        if (!lazyTip.shown || lazyTip.tip !== null)
            return
        const component = Qt.createComponent(Qt.resolvedUrl("IslandToolTip.qml"))
        if (component.status === Component.Ready)
            lazyTip.tip = component.createObject(lazyTip, { text: lazyTip.text, visible: false })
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
