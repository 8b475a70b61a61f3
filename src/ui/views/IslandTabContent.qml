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
    // False while the island keeps this tab hidden; a kept view drops its passing state then.
    property bool isShownByHost: true

    objectName: "tabContent_" + (modeKind === "tab" ? tabName : modeKind)

    Component {
        id: live
        LiveActivitiesView {
            objectName: "tabContentView"
            anchors.fill: parent
            context: tab.context
        }
    }
    Component {
        id: tasks
        TasksPanelView {
            objectName: "tabContentView"
            anchors.fill: parent
            context: tab.context
            isShownByHost: tab.isShownByHost
        }
    }
    Component {
        id: clipboard
        ClipboardPanelView {
            objectName: "tabContentView"
            anchors.fill: parent
            context: tab.context
            isShownByHost: tab.isShownByHost
        }
    }
    Component {
        id: settingsPanes
        SettingsPanelView {
            objectName: "tabContentView"
            anchors.fill: parent
            context: tab.context
        }
    }
    Component {
        id: mirror
        MirrorPanelView {
            objectName: "tabContentView"
            anchors.fill: parent
            context: tab.context
        }
    }

    // The view of the current mode, made from its bound component here (a Loader would make it in
    // a context of its own, which a bound component refuses).
    property Item view: null
    readonly property Component viewComponent: modeKind === "settings" ? settingsPanes
                                              : modeKind === "mirror" ? mirror
                                              : tabName === "Clipboard" ? clipboard
                                              : tabName === "Tasks" ? tasks : live
    onViewComponentChanged: rebuildView()
    Component.onCompleted: rebuildView()
    Component.onDestruction: if (view) view.destroy()

    function rebuildView() {
        if (view)
            view.destroy()
        view = viewComponent.createObject(tab) as Item
    }
}
