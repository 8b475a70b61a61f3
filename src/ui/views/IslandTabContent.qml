import QtQuick
import Kalvor

// The content of one content mode. The Live, Clipboard and Tasks tabs, the settings panes and the
// mirror are drawn by their own views; until they are part of the island each mode shows a calm,
// empty panel marked with its symbol.
Item {
    id: tab
    property string swapKey: ""
    property string modeKind: "tab"
    property string tabName: "Live"
    property bool isPanelSettled: false
    property bool isLiveSectionRevealEligible: false
    property bool forcesInstantLiveSectionReveal: false
    property bool isEnabled: true

    readonly property string symbol: modeKind === "settings" ? "gearshape"
                                   : modeKind === "mirror" ? "person.crop.square.badge.camera"
                                   : tabName === "Clipboard" ? "doc.on.clipboard"
                                   : tabName === "Tasks" ? "checklist" : "sparkles"
    readonly property color accent: tabName === "Clipboard" && modeKind === "tab" ? IslandStyle.cyan
                                  : tabName === "Tasks" && modeKind === "tab" ? IslandStyle.mint
                                  : IslandStyle.withOpacity(IslandStyle.white(1), 1)

    objectName: "tabContent_" + (modeKind === "tab" ? tabName : modeKind)

    IslandGlassSurface {
        anchors.fill: parent
        anchors.topMargin: 8
        accent: tab.modeKind === "tab" ? tab.accent : IslandStyle.cyan
        cornerRadius: 18
        opacity: 0.55
    }
    IslandSymbol {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 4
        name: tab.symbol
        pointSize: 26
        width: 30; height: 30
        color: IslandStyle.white(0.16)
    }
}
