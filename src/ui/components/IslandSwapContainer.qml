pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// Shows one view per `key` and swaps views with a transition when the key changes: the old view
// leaves towards its removal step while the new one comes in from its insertion step (offsets in
// points, a scale about an anchor, a fade). An empty key shows nothing. With `animated` false, or
// an identity transition, the swap happens at once. The current view is `item`; views are made
// from `delegate` and see the key they were made for as `swapKey`.
Item {
    id: host
    property string key: ""
    property Component delegate: null
    property var insertion: ({ offsetX: 0, offsetY: 0, scale: 1, anchorX: 0.5, anchorY: 0.5, fades: true })
    property var removal: ({ offsetX: 0, offsetY: 0, scale: 1, anchorX: 0.5, anchorY: 0.5, fades: true })
    property var curve: IslandStyle.overlayAnimation(false)
    property bool animated: true
    // Offsets expressed in the view's own size (e.g. "in from the bottom edge").
    property bool offsetsInViewHeights: false
    property Item item: null
    readonly property int leavingCount: leaving.length
    implicitHeight: item ? item.height : 0

    property var leaving: []

    function place(view, step, progress) {
        // progress 1: at rest; 0: fully at `step`.
        var k = 1 - progress
        var dy = host.offsetsInViewHeights ? step.offsetY * view.height : step.offsetY
        view.x = step.offsetX * k
        view.y = dy * k
        view.scale = 1 + (step.scale - 1) * k
        view.opacity = step.fades ? progress : 1
    }

    function swap() {
        var old = host.item
        host.item = null
        var moving = host.animated && host.curve !== null
        if (old) {
            if (moving) {
                var list = host.leaving.slice()
                list.push(old)
                host.leaving = list
                swapAnimation.createObject(host, { view: old, step: host.removal, leavingView: true, running: true })
            } else {
                old.destroy()
            }
        }
        if (host.key === "" || host.delegate === null)
            return
        var view = host.delegate.createObject(host, { swapKey: host.key })
        if (!view)
            return
        view.width = Qt.binding(function() { return host.width })
        host.item = view
        if (moving) {
            host.place(view, host.insertion, 0)
            swapAnimation.createObject(host, { view: view, step: host.insertion, leavingView: false, running: true })
        }
    }

    onKeyChanged: swap()
    Component.onCompleted: swap()

    Component {
        id: swapAnimation
        IslandNumberAnimation {
            id: motion
            property Item view: null
            property var step: null
            property bool leavingView: false
            property real progress: leavingView ? 1 : 0
            target: motion
            property: "progress"
            from: leavingView ? 1 : 0
            to: leavingView ? 0 : 1
            curve: host.curve
            onProgressChanged: if (motion.view) host.place(motion.view, motion.step, motion.progress)
            onFinished: {
                if (motion.leavingView) {
                    var list = host.leaving.slice()
                    var i = list.indexOf(motion.view)
                    if (i >= 0)
                        list.splice(i, 1)
                    host.leaving = list
                    if (motion.view)
                        motion.view.destroy()
                } else if (motion.view) {
                    host.place(motion.view, motion.step, 1)
                }
                motion.destroy()
            }
        }
    }
}
