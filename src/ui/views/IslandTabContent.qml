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
    // The component `view` was made from, and whether this item is complete. The component's
    // first value arrives while this item is still being made, before Component.onCompleted:
    // making the view at both moments made two views of the mode, each running its appear step
    // (the first used up a pending request, such as a task to open, and was then thrown away).
    property Component viewMadeFrom: null
    property bool isComplete: false
    onViewComponentChanged: if (isComplete) rebuildView()
    Component.onCompleted: {
        isComplete = true
        rebuildView()
    }
    Component.onDestruction: if (view) view.destroy()

    function rebuildView() {
        if (view && viewMadeFrom === viewComponent)
            return
        if (view)
            view.destroy()
        viewMadeFrom = viewComponent
        view = viewComponent.createObject(tab) as Item
    }
}
