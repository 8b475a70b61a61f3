import QtQuick
import QtMultimedia
import Kalvor

// Plays an audio or video file in the preview as soon as it is made, on the desktop's default
// output, with a thin bar: play/pause and a position line that seeks. A video draws over the
// card's poster; audio leaves the poster (or type icon) as the backdrop. The preview makes one of
// these per clip and destroys it whenever the preview leaves the screen, which stops playback.
// Its controls never take keyboard focus. A player that fails leaves the backdrop as it is. The
// player and its state are ClipboardPreviewMediaState's; this view draws them.
Item {
    id: media
    required property url source
    required property bool isVideo

    objectName: "clipboardPreviewMedia"

    ClipboardPreviewMediaState {
        id: state
        objectName: "clipboardPreviewMediaState"
        source: media.source
        videoOutput: media.isVideo ? video : null
    }

    // The same box as the poster below it, so the first frame lands where the poster was; the
    // bar floats over its bottom edge.
    VideoOutput {
        id: video
        anchors.fill: parent
        visible: media.isVideo
        fillMode: VideoOutput.PreserveAspectFit
    }

    Rectangle {
        id: bar
        objectName: "clipboardPreviewMediaBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 30
        radius: height / 2
        color: IslandStyle.black(0.55)
        border.color: IslandStyle.white(0.12)

        ClipboardCardIconButton {
            id: playPause
            objectName: "clipboardPreviewPlayPause"
            anchors { left: parent.left; leftMargin: 3; verticalCenter: parent.verticalCenter }
            size: 24
            opacity: state.hasFailed ? 0.4 : 1
            symbol: state.isPlaying ? "pause.fill" : "play.fill"
            toolTipText: state.isPlaying ? "Pause" : "Play"
            onClicked: state.togglePlayback()
        }
        IslandText {
            id: time
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            text: state.timeLabel
            font: IslandStyle.monospacedFont(10.5, Font.Medium)
            color: IslandStyle.textSecondary
        }
        // The position line: a tap or a drag along it seeks.
        Item {
            id: track
            objectName: "clipboardPreviewMediaTrack"
            anchors { left: playPause.right; leftMargin: 10; right: time.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
            height: 18
            Rectangle {
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                height: 3
                radius: 1.5
                color: IslandStyle.white(0.18)
            }
            Rectangle {
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                width: parent.width * state.progress
                height: 3
                radius: 1.5
                color: IslandStyle.cyan
            }
            TapHandler { onTapped: function(point) { state.seekToFraction(point.position.x / Math.max(1, track.width)) } }
            DragHandler {
                target: null
                xAxis.enabled: true
                yAxis.enabled: false
                onCentroidChanged: if (active) state.seekToFraction(centroid.position.x / Math.max(1, track.width))
            }
        }
    }
}
