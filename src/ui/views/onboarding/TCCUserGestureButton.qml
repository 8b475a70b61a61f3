import QtQuick
import Kalvor

// A push button whose action runs inside the click itself, so a request it makes (and an
// activation it causes, which carries the click's X server time) belongs to the user's gesture.
// Enabled: a cyan bezel with a black title, darker while pressed; disabled: a faint grey bezel,
// and clicks do nothing. Never takes focus. The action is a property (`clickAction`): a click runs
// the latest one. Drawn from plain items: the setup page needs no control style loaded to open.
Item {
    id: control
    required property string title
    required property string accessibleLabel
    property string accessibleHint: ""
    property var clickAction: null
    readonly property bool down: area.pressed

    objectName: control.accessibleLabel
    implicitWidth: label.implicitWidth + 28
    implicitHeight: Math.max(26, label.implicitHeight + 10)
    width: implicitWidth
    height: implicitHeight
    activeFocusOnTab: false

    Accessible.role: Accessible.Button
    Accessible.name: control.accessibleLabel
    Accessible.description: control.accessibleHint
    Accessible.onPressAction: control.run()

    function run() {
        const action = control.clickAction;
        if (control.enabled && typeof action === "function")
            action();
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: control.enabled ? (control.down ? Qt.darker(IslandStyle.cyan, 1.15) : IslandStyle.cyan)
                               : IslandStyle.withOpacity(IslandStyle.textSecondary, 0.25)
    }
    IslandText {
        id: label
        anchors.centerIn: parent
        text: control.title
        font: IslandStyle.systemFont(13, Font.DemiBold)
        color: control.enabled ? "black" : IslandStyle.withOpacity(IslandStyle.textSecondary, 0.8)
    }
    // A mouse area: it takes the press, so a click never reaches the page behind (whose press
    // starts moving the window), and the action runs inside the release that completes the click.
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: control.run()
    }
}
