import QtQuick
import Kalvor

// The settings window's content: the split view in the window style, 560 × 380 inside an 18 point
// margin. It starts on General and takes a pending section when it comes on screen.
Item {
    id: view
    objectName: "settingsView"
    required property SettingsServices services
    property bool reduceMotion: false
    width: 596
    height: 416

    SystemPalette { id: sysPalette; colorGroup: SystemPalette.Active }
    Rectangle { anchors.fill: parent; color: sysPalette.window }

    SettingsSplitModel {
        id: splitModel
        services: view.services
        island: false
        showing: view.visible && view.Window.window !== null && view.Window.window.visible
    }
    SettingsSplitView {
        anchors.centerIn: parent
        width: 560
        height: 380
        splitModel: splitModel
        reduceMotion: view.reduceMotion
        // The window's fill above is the split view's background colour already.
        drawsWindowBackground: false
    }
}
