pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The camera mirror: a mirror-image preview of one camera, or a card saying why there is none.
// Each time it is shown it reads the camera access again and starts the camera; the island stops
// it when Mirror is left. The view never stops the camera itself.
Item {
    id: view
    objectName: "mirrorPanelView"
    required property IslandTabContext context
    readonly property CameraMirrorService service: context.cameraMirrorService
    readonly property string status: service ? service.permissionStatus : "unavailable"

    function showUp() {
        if (!service)
            return
        service.refreshPermissionStatus()
        service.startFromView(context.hasHardwareNotch)
    }
    Component.onCompleted: if (visible) showUp()
    onVisibleChanged: if (visible) showUp()

    // The four identities: the connect card, the access-off card, the no-camera card, the preview.
    IslandComponentHost {
        id: content
        anchors.fill: parent
        fillsWidth: true
        fillsHeight: true
        anchors.margins: 6
        sourceComponent: view.status === "authorized" ? preview : card
        onSourceComponentChanged: if (!view.context.reduceMotion) swapIn.restart()
        NumberAnimation { id: swapIn; target: content; property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
    }

    Component {
        id: card
        Item {
            id: cardItem
            objectName: "mirrorCard_" + view.status
            readonly property bool connect: view.status === "unknown" || view.status === "notDetermined"
            readonly property bool accessOff: view.status === "denied" || view.status === "restricted"
            Column {
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 360)
                spacing: 8
                IslandSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: cardItem.connect ? "person.crop.square.badge.camera"
                        : cardItem.accessOff ? "person.crop.square.badge.exclamationmark" : "person.crop.square.badge.xmark"
                    pointSize: 26
                    color: cardItem.connect ? IslandStyle.cyan : IslandStyle.orange
                }
                IslandText {
                    objectName: "mirrorCardTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: cardItem.connect ? "Quick Mirror" : cardItem.accessOff ? "Camera access is off" : "No camera found"
                    font: IslandStyle.font("title")
                }
                IslandText {
                    objectName: "mirrorCardSubtitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: IslandStyle.textSecondary
                    font: IslandStyle.font("caption")
                    text: cardItem.connect ? "Check yourself before a call. Kalvor only previews your camera locally"
                        : cardItem.accessOff ? "Allow camera access to use Mirror"
                        : (view.service && view.service.hasErrorMessage ? view.service.errorMessage : "Connect a camera to use Mirror")
                }
                IslandPillButton {
                    objectName: "mirrorCardButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: cardItem.connect ? "Connect" : cardItem.accessOff ? "Open Settings" : "Try Again"
                    onClicked: {
                        if (!view.service)
                            return
                        if (cardItem.connect)
                            view.service.requestAccessAndStartFromView(view.context.hasHardwareNotch)
                        else if (cardItem.accessOff)
                            view.service.openCameraSettings()
                        else
                            view.service.startFromView(view.context.hasHardwareNotch)
                    }
                }
            }
        }
    }

    Component {
        id: preview
        Item {
            id: frame
            objectName: "mirrorPreview"
            readonly property bool running: view.service !== null && view.service.isRunning
            IslandGlassSurface {
                anchors.fill: parent
                accent: IslandStyle.cyan
                isProminent: true
                showsGlow: frame.running
                cornerRadius: 18
            }
            MirrorPreviewPicture {
                id: picture
                anchors.fill: parent
                anchors.margins: 6
                service: view.service
                // While the picture's own window is up, the frames go there and this one keeps
                // its last picture beneath it.
                fed: !pictureSurface.shown
            }
            // While the camera warms up (or could not start), a pulsing symbol over the frame.
            Item {
                id: warming
                objectName: "mirrorWarmingOverlay"
                anchors.fill: picture
                opacity: frame.running ? 0 : 1
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: view.context.reduceMotion ? 0 : 220 } }
                readonly property bool failed: view.service !== null && !frame.running && view.service.hasErrorMessage
                Column {
                    anchors.centerIn: parent
                    spacing: 8
                    width: Math.min(parent.width - 40, 320)
                    IslandSymbol {
                        id: pulseSymbol
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "video.fill"
                        pointSize: 22
                        color: IslandStyle.cyan
                        SequentialAnimation on opacity {
                            running: warming.visible && !view.context.reduceMotion && !warming.failed
                            loops: Animation.Infinite
                            NumberAnimation { to: 0.45; duration: 700; easing.type: Easing.InOutSine }
                            NumberAnimation { to: 1; duration: 700; easing.type: Easing.InOutSine }
                        }
                    }
                    IslandText {
                        objectName: "mirrorWarmingCaption"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        color: IslandStyle.textSecondary
                        font: IslandStyle.font("caption")
                        text: warming.failed ? view.service.errorMessage : "Starting camera…"
                    }
                    IslandPillButton {
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: warming.failed
                        text: "Try Again"
                        onClicked: view.service.startFromView(view.context.hasHardwareNotch)
                    }
                }
            }
            // Under OpenGL the whole island window is drawn again for every frame of a picture
            // inside it. So while the picture runs at rest it is drawn in a window of its own,
            // exactly over its place: a camera frame then draws only the picture. That window
            // draws the picture, its outline and the chip over it (the chip itself, beneath, takes
            // the pointer); it is down while anything else is drawn over the picture (the warming
            // overlay, the chip's list or tooltip) and, by itself, while the island or the view
            // fades or zooms, or is cut off by the content area.
            IslandChildSurface {
                id: pictureSurface
                objectName: "mirrorPictureSurface"
                x: picture.x
                y: picture.y
                width: picture.width
                height: picture.height
                active: !picture.software && frame.running && !warming.visible && !chip.coversPicture
                delegate: Component {
                    Item {
                        MirrorPreviewPicture {
                            anchors.fill: parent
                            service: view.service
                        }
                        MirrorCameraPickerChipFace {
                            x: chip.x - pictureSurface.x
                            y: chip.y - pictureSurface.y
                            visible: chip.visible
                            title: chip.title
                            hasMenu: chip.hasMenu
                            hot: chip.hot
                            open: chip.showsList
                        }
                    }
                }
            }
            MirrorCameraPickerChip {
                id: chip
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 14
                service: view.service
                reduceMotion: view.context.reduceMotion
            }
        }
    }
}
