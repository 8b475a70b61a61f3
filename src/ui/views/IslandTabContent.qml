import QtQuick
import Kalvor

// The content of one content mode: the Live, Tasks or Clipboard tab, the settings panes or the
// mirror, each drawn by its own view from the one context the island hands in.
//
// The view is loaded from its file with the context as an initial property. (A Loader cannot
// instantiate an inline Component of a document with bound components in Qt 6.4: it creates the
// item in a child context, which the bound check refuses, and the tab stays empty.)
Item {
    id: tab
    required property IslandTabContext context
    property string swapKey: ""
    property string modeKind: "tab"
    property string tabName: "Live"
    property bool isEnabled: true

    objectName: "tabContent_" + (modeKind === "tab" ? tabName : modeKind)

    readonly property url viewUrl: tab.modeKind === "settings" ? Qt.resolvedUrl("SettingsPanelView.qml")
                                 : tab.modeKind === "mirror" ? Qt.resolvedUrl("MirrorPanelView.qml")
                                 : tab.tabName === "Clipboard" ? Qt.resolvedUrl("ClipboardPanelView.qml")
                                 : tab.tabName === "Tasks" ? Qt.resolvedUrl("TasksPanelView.qml")
                                 : Qt.resolvedUrl("LiveActivitiesView.qml")
    onViewUrlChanged: content.setSource(viewUrl, {"context": tab.context})
    Component.onCompleted: content.setSource(viewUrl, {"context": tab.context})

    Loader {
        id: content
        objectName: "tabContentView"
        anchors.fill: parent
    }
}
