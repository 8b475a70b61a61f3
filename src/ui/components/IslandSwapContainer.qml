pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// Shows one view per `key` and swaps views with a transition when the key changes: the old view
// leaves towards its removal step while the new one comes in from its insertion step (offsets in
// points, a scale about an anchor, a fade). An empty key shows nothing. With `animated` false, or
// an identity transition, the swap happens at once. The current view is `item`; views are made
// from `delegate` and see the key they were made for as `swapKey`.
//
// A key that `keepsView(key)` accepts has its view made once, on first use, and kept: leaving, it
// is hidden at the end of its removal instead of destroyed, and coming back it is shown again.
// A kept view is told through its `isShownByHost` property: false once it is hidden (or at once
// when it comes back before its removal ended), true when it shows again, so it can drop the
// state a fresh view would not have. `prepareKeptView(key)` makes such a view ahead of its first
// use, hidden and told it is not shown, so that first showing only shows it.
//
// With `recyclesViews`, for views that show nothing of the key they were made for (the header's
// title shows the current mode's title), a view that has left is hidden and used again for a later
// key instead of being made anew; while it waits its `swapKey` is empty. The motions of a swap
// are kept and used again the same way.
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
    property var keepsView: function(key) { return false }
    property bool recyclesViews: false

    property var leaving: []
    // The kept views by key, and the running motion of each view that has one.
    property var kept: ({})
    property var motions: []
    // Views that have left (with `recyclesViews`) and motions that have ended, each ready to be
    // used again. Private lists: nothing binds to them.
    property var spareViews: []
    property var idleMotions: []

    function motionOf(view) {
        for (var i = 0; i < host.motions.length; ++i)
            if (host.motions[i].view === view)
                return host.motions[i]
        return null
    }

    function stopMotion(view) {
        var motion = host.motionOf(view)
        if (!motion)
            return
        host.motions = host.motions.filter(function(m) { return m !== motion })
        motion.view = null
        motion.stop()
        host.idleMotions.push(motion)
    }

    function startMotion(view, step, leavingView) {
        host.stopMotion(view)
        var motion = host.idleMotions.pop()
        if (motion) {
            // Without its view while it is set up, so that nothing is placed before it runs.
            motion.step = step
            motion.leavingView = leavingView
            motion.progress = leavingView ? 1 : 0
            motion.view = view
            motion.start()
        } else {
            motion = swapAnimation.createObject(host, { view: view, step: step, leavingView: leavingView, running: true })
        }
        var list = host.motions.slice()
        list.push(motion)
        host.motions = list
    }

    function shows(view, key) {
        return view !== null && view.swapKey === key
    }

    function isKept(view) {
        return view !== null && host.kept[view.swapKey] === view
    }

    // A view that has left: a kept one is hidden and told, any other destroyed.
    function retire(view) {
        var list = host.leaving.slice()
        var i = list.indexOf(view)
        if (i >= 0) {
            list.splice(i, 1)
            host.leaving = list
        }
        if (host.isKept(view)) {
            view.visible = false
            host.place(view, host.removal, 1)
            view.isShownByHost = false
        } else if (host.recyclesViews) {
            view.visible = false
            view.swapKey = ""
            host.spareViews.push(view)
        } else {
            view.destroy()
        }
    }

    function place(view, step, progress) {
        // progress 1: at rest; 0: fully at `step`.
        var k = 1 - progress
        var dy = host.offsetsInViewHeights ? step.offsetY * view.height : step.offsetY
        view.x = step.offsetX * k
        view.y = dy * k
        view.scale = 1 + (step.scale - 1) * k
        view.opacity = step.fades ? progress : 1
    }

    // Makes the kept view of `key` now, hidden, unless it exists or `key` keeps no view. True when
    // a view was made.
    function prepareKeptView(key) {
        if (key === "" || host.delegate === null || host.kept[key])
            return false
        var keeps = host.keepsView(key)
        if (!keeps)
            return false
        var view = host.delegate.createObject(host, { swapKey: key, visible: false, isShownByHost: false })
        if (!view)
            return false
        view.width = Qt.binding(function() { return host.width })
        host.place(view, host.removal, 1)
        var kept = host.kept
        kept[key] = view
        host.kept = kept
        return true
    }

    function swap() {
        // Already showing that key: a container made with its key set is told twice (the key's
        // first value and its completion), and a second swap would hide and show the view again.
        if (host.key !== "" && host.shows(host.item, host.key))
            return
        var old = host.item
        host.item = null
        var moving = host.animated && host.curve !== null
        if (old) {
            if (moving) {
                var list = host.leaving.slice()
                list.push(old)
                host.leaving = list
                host.startMotion(old, host.removal, true)
            } else {
                host.stopMotion(old)
                host.retire(old)
            }
        }
        if (host.key === "" || host.delegate === null)
            return
        var view = host.kept[host.key]
        if (view) {
            // Back before its removal ended: it leaves at once and comes back fresh.
            if (host.leaving.indexOf(view) >= 0) {
                host.stopMotion(view)
                host.retire(view)
            }
            view.visible = true
            view.isShownByHost = true
        } else if (host.recyclesViews && host.spareViews.length > 0 && !host.keepsView(host.key)) {
            view = host.spareViews.pop()
            view.swapKey = host.key
            view.visible = true
        } else {
            view = host.delegate.createObject(host, { swapKey: host.key })
            if (!view)
                return
            view.width = Qt.binding(function() { return host.width })
            if (host.keepsView(host.key)) {
                var kept = host.kept
                kept[host.key] = view
                host.kept = kept
            }
        }
        host.item = view
        if (moving) {
            host.place(view, host.insertion, 0)
            host.startMotion(view, host.insertion, false)
        } else {
            host.stopMotion(view)
            host.place(view, host.insertion, 1)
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
                const view = motion.view
                host.motions = host.motions.filter(function(m) { return m !== motion })
                motion.view = null
                if (view) {
                    if (motion.leavingView)
                        host.retire(view)
                    else
                        host.place(view, motion.step, 1)
                }
                host.idleMotions.push(motion)
            }
        }
    }
}
