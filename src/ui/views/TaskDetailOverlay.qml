import QtQuick
import Kalvor

// The one way the island shows a task's detail: an opaque dark backdrop over the host with the
// detail hanging from its top, faded by `overlayOpacity`. Nearly transparent (0.01 or below), it
// lets clicks and hover through to the host beneath.
Item {
    id: overlay
    required property QuickTaskStore store
    required property SettingsStore settings
    property string taskID: ""
    property bool scrollsContent: false
    property bool suppressesActionHoverEffects: false
    property real overlayOpacity: 1
    property int landingFocusSource: -1
    property bool reduceMotion: false
    readonly property TaskDetailView view: detailView
    signal back()

    opacity: overlayOpacity
    enabled: overlayOpacity > 0.01

    // The backdrop; above the pass-through threshold it also takes what the detail does not.
    Rectangle {
        anchors.fill: parent
        color: TasksTabStyle.detailBackdrop()
    }
    MouseArea {
        objectName: "detailOverlayBlocker"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: function(wheel) { wheel.accepted = true }
    }
    TaskDetailView {
        id: detailView
        objectName: "taskDetailView"
        anchors.fill: parent
        store: overlay.store
        settings: overlay.settings
        taskID: overlay.taskID
        embedsInLiveCard: overlay.scrollsContent
        suppressesActionHoverEffects: overlay.suppressesActionHoverEffects
        landingFocusSource: overlay.landingFocusSource
        reduceMotion: overlay.reduceMotion
        onBack: overlay.back()
    }
}
