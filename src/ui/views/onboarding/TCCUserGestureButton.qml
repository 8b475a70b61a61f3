import QtQuick
import QtQuick.Controls.Basic
import Kalvor

// A push button whose action runs inside the click itself, so a request it makes (and an
// activation it causes, which carries the click's X server time) belongs to the user's gesture.
// Enabled: a cyan bezel with a black title; disabled: a faint grey bezel, and clicks do nothing.
// Never takes focus. The action is a property (`clickAction`): a click runs the latest one.
Button {
    id: control
    required property string title
    required property string accessibleLabel
    property string accessibleHint: ""
    property var clickAction: null

    objectName: control.accessibleLabel
    text: control.title
    focusPolicy: Qt.NoFocus
    hoverEnabled: false
    font: IslandStyle.systemFont(13, Font.DemiBold)
    leftPadding: 14
    rightPadding: 14
    topPadding: 5
    bottomPadding: 5

    Accessible.role: Accessible.Button
    Accessible.name: control.accessibleLabel
    Accessible.description: control.accessibleHint

    contentItem: IslandText {
        text: control.title
        font: control.font
        color: control.enabled ? "black" : IslandStyle.withOpacity(IslandStyle.textSecondary, 0.8)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitHeight: 26
        radius: 6
        color: control.enabled ? (control.down ? Qt.darker(IslandStyle.cyan, 1.15) : IslandStyle.cyan)
                               : IslandStyle.withOpacity(IslandStyle.textSecondary, 0.25)
    }

    onClicked: {
        const run = control.clickAction;
        if (control.enabled && typeof run === "function")
            run();
    }
}
