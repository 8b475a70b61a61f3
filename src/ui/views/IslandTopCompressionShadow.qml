import QtQuick
import Kalvor

// The shade under the shell's top edge that gives the open island depth below the notch.
Rectangle {
    id: shade
    property bool isVisible: false
    property bool hasHardwareNotch: false
    readonly property real startOpacity: !isVisible ? 0 : hasHardwareNotch ? 0.34 : 0.24
    height: hasHardwareNotch ? 28 : 20
    visible: startOpacity > 0
    gradient: Gradient {
        GradientStop { position: 0.0; color: IslandStyle.black(shade.startOpacity) }
        GradientStop { position: 1.0; color: IslandStyle.black(0) }
    }
}
