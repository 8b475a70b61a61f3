pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The content of one content mode: the Live, Tasks or Clipboard tab, the settings panes or the
// mirror, each drawn by its own view from the one context the island hands in.
Item {
    id: tab
    required property IslandTabContext context
    property string swapKey: ""
    property string modeKind: "tab"
    property string tabName: "Live"
    property bool isEnabled: true

    objectName: "tabContent_" + (modeKind === "tab" ? tabName : modeKind)

    Component {
        id: live
        LiveActivitiesView { context: tab.context }
    }
    Component {
        id: tasks
        TasksPanelView { context: tab.context }
    }
    Component {
        id: clipboard
        ClipboardPanelView { context: tab.context }
    }
    Component {
        id: settingsPanes
        SettingsPanelView { context: tab.context }
    }
    Component {
        id: mirror
        MirrorPanelView { context: tab.context }
    }

    Loader {
        id: content
        objectName: "tabContentView"
        anchors.fill: parent
        sourceComponent: tab.modeKind === "settings" ? settingsPanes
                       : tab.modeKind === "mirror" ? mirror
                       : tab.tabName === "Clipboard" ? clipboard
                       : tab.tabName === "Tasks" ? tasks : live
    }
}
