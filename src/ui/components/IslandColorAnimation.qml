import QtQuick

// A ColorAnimation timed by one of the island's motion curves.
ColorAnimation {
    property var curve: null
    duration: curve ? curve.duration : 0
    easing.type: curve ? curve.type : Easing.OutQuad
    easing.overshoot: curve && curve.overshoot > 0 ? curve.overshoot : 1.70158
}
