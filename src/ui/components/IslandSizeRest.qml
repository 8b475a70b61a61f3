import QtQuick

// Whether `target` has kept its size for a moment. A painted picture is painted again at every
// new size: while the island grows, shrinks or changes its height, the shapes that follow it draw
// as Shapes, and become pictures again once the size rests.
Item {
    id: rest
    required property Item target
    property int settleMilliseconds: 150
    // Off where no picture is shown (other renderers): a resize then restarts nothing.
    property bool watches: true
    property bool atRest: true
    readonly property size watchedSize: Qt.size(rest.target.width, rest.target.height)
    visible: false
    onWatchedSizeChanged: {
        if (!rest.watches)
            return
        rest.atRest = false
        settle.restart()
    }
    Timer {
        id: settle
        interval: rest.settleMilliseconds
        onTriggered: rest.atRest = true
    }
}
