import QtQuick

// A stand-in for the island's root view: a dark shell drawn where the controller places it, with
// a header that fades in as the island opens. It only reads the model and the controller.
Item {
    id: root

    property QtObject model
    property QtObject controller
    property QtObject settings

    readonly property rect shell: controller ? controller.shellRect : Qt.rect(0, 0, 0, 0)
    readonly property real radius: controller ? controller.shellCornerRadius : 0
    readonly property real progress: model ? model.launchMorphProgress : 0

    Item {
        id: shell
        x: root.shell.x
        y: root.shell.y
        width: root.shell.width
        height: root.shell.height
        opacity: root.model ? root.model.teaserPresentationOpacity : 1
        clip: true

        // Square top edge (the island hangs from the screen edge), rounded bottom corners.
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: -root.radius
            radius: root.radius
            color: "#0b0b0e"
            border.color: "#26262c"
            border.width: 1
        }

        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 18
            spacing: 10
            opacity: Math.max(0, (root.progress - 0.6) / 0.4)
            visible: opacity > 0

            Row {
                spacing: 18
                Repeater {
                    model: ["Live", "Clipboard", "Tasks"]
                    Text {
                        required property string modelData
                        text: modelData
                        textFormat: Text.PlainText
                        color: "#e8e8ee"
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: "#2a2a31"
            }
            Text {
                text: "Kalvor"
                textFormat: Text.PlainText
                color: "#8a8a96"
                font.pixelSize: 13
            }
        }
    }
}
