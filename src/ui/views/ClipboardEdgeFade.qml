import QtQuick

// A light shade over one end of the card strip, darkest at its own edge and gone 18 pt inwards.
// It takes no input: the cards under it stay clickable.
Rectangle {
    id: fade
    // "leading" or "trailing".
    property string edge: "leading"

    readonly property color outer: Qt.rgba(0, 0, 0, 0.12)
    readonly property color middle: Qt.rgba(0, 0, 0, 0.05)
    readonly property color inner: Qt.rgba(0, 0, 0, 0)

    width: 18
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: fade.edge === "leading" ? fade.outer : fade.inner }
        GradientStop { position: 0.5; color: fade.middle }
        GradientStop { position: 1; color: fade.edge === "leading" ? fade.inner : fade.outer }
    }
}
