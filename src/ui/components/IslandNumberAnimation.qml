import QtQuick

// A NumberAnimation timed by one of the island's motion curves (IslandStyle.overlayAnimation(…),
// IslandStyle.spring(…), …): the curve's duration and easing, springs overshooting as high as
// their C++ counterparts do.
NumberAnimation {
    property var curve: null
    duration: curve ? curve.duration : 0
    easing.type: curve ? curve.type : Easing.OutQuad
    easing.overshoot: curve && curve.overshoot > 0 ? curve.overshoot : 1.70158
}
