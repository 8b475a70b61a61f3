pragma ComponentBehavior: Bound
import QtQuick
import QtMultimedia
import Kalvor

// The camera's picture inside the preview's frame: cropped to fill, flipped once about its centre
// so it reads as a mirror, under the frame's thin rounded outline. It takes the camera's frames
// while `fed`; unfed it keeps its last picture.
Item {
    id: picture
    required property CameraMirrorService service
    property bool fed: true
    // The software scene graph cannot draw a VideoOutput; there the frames are drawn as pictures
    // of the preview's size, and only the picture's area is repainted.
    property bool software: GraphicsInfo.api === GraphicsInfo.Software
    clip: true

    // The output that shows the frames takes them from the session, or lets them go.
    function follow(output: QtObject) {
        if (!picture.service)
            return
        if (picture.fed)
            picture.service.attachPreview(output)
        else
            picture.service.detachPreview(output)
    }

    Component {
        id: videoOutput
        VideoOutput {
            id: output
            objectName: "mirrorVideoOutput"
            fillMode: VideoOutput.PreserveAspectCrop
            // Flipped once about its centre, so the picture reads as a mirror.
            transform: Scale { origin.x: output.width / 2; xScale: -1 }
            Component.onCompleted: picture.follow(output)
            Component.onDestruction: if (picture.service) picture.service.detachPreview(output)
            Connections {
                target: picture
                function onFedChanged() { picture.follow(output) }
            }
        }
    }
    Component {
        id: softwareOutput
        MirrorSoftwareVideoOutput {
            id: output
            objectName: "mirrorVideoOutput"
            Component.onCompleted: picture.follow(output)
            Component.onDestruction: if (picture.service) picture.service.detachPreview(output)
            Connections {
                target: picture
                function onFedChanged() { picture.follow(output) }
            }
        }
    }

    IslandComponentHost {
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        sourceComponent: picture.software ? softwareOutput : videoOutput
    }
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: 12
        border.width: 1
        border.color: IslandStyle.border
    }
}
