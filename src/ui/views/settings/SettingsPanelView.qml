import QtQuick
import Kalvor

// The settings panes inside the island, in the island style. It starts on General, takes a
// pending section when it comes on screen and follows every open-section request while shown.
Item {
    id: view
    objectName: "settingsPanelView"
    required property IslandTabContext context

    SettingsSplitModel {
        id: splitModel
        services: view.context.settingsServices
        island: true
        showing: view.visible
    }
    SettingsSplitView {
        anchors.fill: parent
        anchors.margins: 4
        splitModel: splitModel
        reduceMotion: view.context.reduceMotion
    }
    IslandModePlaceholder {
        anchors.fill: parent
        visible: view.context.settingsServices === null
        symbol: "gearshape"
        accent: IslandStyle.cyan
    }
}
