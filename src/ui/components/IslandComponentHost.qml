import QtQuick

// Shows an item made from `sourceComponent`, like a Loader, but makes it in the component's own
// context: a bound component (pragma ComponentBehavior: Bound) refuses the context a Loader
// makes for it. The host takes the item's size; a host given a width or height of its own (its
// anchors, or an explicit value) sets `fillsWidth` / `fillsHeight` and the item follows it.
Item {
    id: host
    property Component sourceComponent: null
    property bool active: true
    property Item item: null
    property bool fillsWidth: false
    property bool fillsHeight: false
    property bool completed: false

    implicitWidth: item ? item.width : 0
    implicitHeight: item ? item.height : 0

    onSourceComponentChanged: rebuild()
    onActiveChanged: rebuild()
    Component.onCompleted: {
        completed = true
        rebuild()
    }
    Component.onDestruction: if (item) item.destroy()

    function rebuild() {
        if (!completed)
            return
        if (item) {
            // destroy() deletes the item only once the event loop comes round again; until then
            // it would still be drawn, over what replaced it.
            item.visible = false
            item.destroy()
            item = null
        }
        if (!active || !sourceComponent)
            return
        const made = sourceComponent.createObject(host) as Item
        if (made && fillsWidth)
            made.width = Qt.binding(() => host.width)
        if (made && fillsHeight)
            made.height = Qt.binding(() => host.height)
        item = made
    }
}
