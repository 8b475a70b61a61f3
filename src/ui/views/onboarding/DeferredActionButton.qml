import QtQuick
import Kalvor

// A text-only button whose action never runs inside the tap: each tap posts the action once, to
// run one event-loop turn later. No background, border, hover or press effect; never focused.
Item {
    id: button
    required property string title
    property string accessibleLabel: ""
    property string accessibleHint: ""
    property var action: null

    implicitWidth: label.implicitWidth + 4
    implicitHeight: label.implicitHeight + 12
    width: implicitWidth
    height: implicitHeight
    activeFocusOnTab: false

    Accessible.role: Accessible.Button
    Accessible.name: button.accessibleLabel.length > 0 ? button.accessibleLabel : button.title
    Accessible.description: button.accessibleHint
    Accessible.onPressAction: button.fire()

    function fire() {
        const run = button.action;
        if (typeof run === "function")
            DeferredActionPoster.post(run);
    }

    IslandText {
        id: label
        anchors.centerIn: parent
        text: button.title
        font: IslandStyle.systemFont(14, Font.DemiBold)
        color: IslandStyle.textSecondary
    }
    // A mouse area rather than a tap handler: it takes the press, so a tap never reaches the page
    // behind (whose press starts moving the window).
    MouseArea {
        anchors.fill: parent
        onClicked: button.fire()
    }
}
