import QtQuick
import Kalvor

// A cyan text link whose action runs one event-loop turn after the tap (once per tap).
Item {
    id: link
    required property string title
    property string accessibleLabel: ""
    property string accessibleHint: ""
    property var action: null

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    width: implicitWidth
    height: implicitHeight
    activeFocusOnTab: false

    Accessible.role: Accessible.Button
    Accessible.name: link.accessibleLabel.length > 0 ? link.accessibleLabel : link.title
    Accessible.description: link.accessibleHint
    Accessible.onPressAction: link.fire()

    function fire() {
        const run = link.action;
        if (typeof run === "function")
            DeferredActionPoster.post(run);
    }

    IslandText {
        id: label
        text: link.title
        font: IslandStyle.font("caption")
        color: IslandStyle.cyan
    }
    // A mouse area rather than a tap handler: it takes the press, so a tap never reaches the page
    // behind (whose press starts moving the window).
    MouseArea {
        anchors.fill: parent
        onClicked: link.fire()
    }
}
