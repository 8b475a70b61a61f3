import QtQuick
import Kalvor

// An IslandToolTip made only once its owner is first hovered: a tooltip is a popup of several
// items, and most are never shown, so a view full of buttons mounts without them. Declared inside
// the item it explains (it fills it and takes no input); `shown` follows that item's hover.
Item {
    id: lazyTip
    property bool shown: false
    property string text: ""
    // Where the tooltip shows, in this item's coordinates, when `placed`; otherwise the tooltip's
    // own place, centred above the item.
    property bool placed: false
    property real tipX: 0
    property real tipY: 0
    // Untyped and made from its file: naming the tooltip's type here would load the controls
    // module with every view that holds a button.
    property var tip: null
    // The tooltip is on screen (it shows once the pointer has rested for its delay).
    readonly property bool isTipVisible: lazyTip.tip !== null && lazyTip.tip.visible
    readonly property bool showsTip: lazyTip.shown && lazyTip.enabled
    anchors.fill: parent

    // Made with this item as its parent, so the popup finds its window from the start.
    onShowsTipChanged: {
        if (!lazyTip.showsTip || lazyTip.tip !== null)
            return
        const component = Qt.createComponent(Qt.resolvedUrl("IslandToolTip.qml"))
        if (component.status !== Component.Ready)
            return
        const properties = { text: lazyTip.text, visible: false }
        if (lazyTip.placed) {
            properties.x = Qt.binding(() => lazyTip.tipX)
            properties.y = Qt.binding(() => lazyTip.tipY)
        }
        lazyTip.tip = component.createObject(lazyTip, properties)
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
        value: lazyTip.showsTip
        when: lazyTip.tip !== null
    }
}
