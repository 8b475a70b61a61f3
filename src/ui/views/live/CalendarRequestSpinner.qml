import QtQuick
import QtQuick.Controls.Basic as Basic

// The Live calendar button's spinner while its access request runs, made only then (the button's
// row loads it from this file).
Basic.BusyIndicator {
    running: true
    width: 20
    height: 20
    scale: 0.62
    focusPolicy: Qt.NoFocus
}
