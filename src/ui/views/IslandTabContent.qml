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
    // The settings panes and the mirror are made from their files when first shown: naming their
    // types here would load them, and the toolkit's controls and the media module they import,
    // with the tabs the island makes ahead while it is still closed.
    readonly property string viewFile: modeKind === "settings" ? "SettingsPanelView.qml"
                                     : modeKind === "mirror" ? "MirrorPanelView.qml" : ""

    // The view of the current mode, made from its bound component here (a Loader would make it in
    // a context of its own, which a bound component refuses).
    property Item view: null
    readonly property Component viewComponent: viewFile.length > 0 ? Qt.createComponent(Qt.resolvedUrl(viewFile))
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
        if (viewFile.length === 0) {
            view = viewComponent.createObject(tab) as Item
            return
        }
        if (viewComponent.status !== Component.Ready) {
            console.warn("The view of", viewFile, "cannot be made:", viewComponent.errorString())
            view = null
            return
        }
        view = viewComponent.createObject(tab, { objectName: "tabContentView", context: tab.context }) as Item
        if (view)
            view.anchors.fill = tab
    }
}
