import QtQuick
import Kalvor

// The detail of one task over the Tasks list: its current title as plain text and Back. It hangs
// from the top of its host and fades with `overlayOpacity`; nearly transparent, it lets clicks
// through to the list beneath.
Item {
    id: detail
    property string taskTitle: ""
    property real overlayOpacity: 1
    property bool suppressesActionHoverEffects: false
    // -1: no landing focus; else the landing source (0 hand-off, 1 keyboard, 2 list click).
    property int landingFocusSource: -1
    signal back()

    opacity: overlayOpacity
    enabled: overlayOpacity > 0.01

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: 2
        radius: 16
        color: TasksTabStyle.detailBackdrop()
        border.width: detail.landingFocusSource >= 0 ? 1.5 : 1
        border.color: detail.landingFocusSource >= 0
                      ? IslandStyle.withOpacity(IslandStyle.mint, detail.landingFocusSource === 2 ? 0.28 : 0.52)
                      : IslandStyle.white(0.08)
        Behavior on border.color { ColorAnimation { duration: 240 } }
    }
    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        IslandPillButton {
            objectName: "detailBackButton"
            width: 64
            text: "Back"
            visible: !detail.suppressesActionHoverEffects
            onClicked: detail.back()
        }
        IslandText {
            objectName: "detailTitle"
            width: parent.width
            text: detail.taskTitle
            font: IslandStyle.font("title")
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
    }
}
