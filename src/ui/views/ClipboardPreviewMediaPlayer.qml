import QtQuick
import QtMultimedia
import Kalvor

// Plays an audio or video file in the preview as soon as it is made, on the desktop's default
// output, with a thin bar: play/pause and a position line that seeks. A video draws over the
// card's poster; audio leaves the poster (or type icon) as the backdrop. The preview makes one of
// these per clip and destroys it whenever the preview leaves the screen, which stops playback.
// Its controls never take keyboard focus. A player that fails leaves the backdrop as it is.
Item {
    id: media
    required property url source
    required property bool isVideo
    required property ClipboardPanelViewModel viewModel

    readonly property bool isPlaying: player.playbackState === MediaPlayer.PlayingState
    readonly property real progress: player.duration > 0 ? Math.min(1, player.position / player.duration) : 0
    readonly property alias player: player

    objectName: "clipboardPreviewMedia"

    MediaPlayer {
        id: player
        source: media.source
        audioOutput: AudioOutput {}
        videoOutput: video
        Component.onCompleted: player.play()
    }

    VideoOutput {
        id: video
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bar.top; bottomMargin: 6 }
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
            symbol: media.isPlaying ? "pause.fill" : "play.fill"
            toolTipText: media.isPlaying ? "Pause" : "Play"
            onClicked: media.isPlaying ? player.pause() : player.play()
        }
        IslandText {
            id: time
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            text: media.viewModel.mediaTimeLabel(player.position, player.duration)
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
                width: parent.width * media.progress
                height: 3
                radius: 1.5
                color: IslandStyle.cyan
            }
            function seekTo(x) {
                if (player.seekable && player.duration > 0 && track.width > 0)
                    player.position = Math.round(Math.max(0, Math.min(1, x / track.width)) * player.duration)
            }
            TapHandler { onTapped: function(point) { track.seekTo(point.position.x) } }
            DragHandler {
                target: null
                xAxis.enabled: true
                yAxis.enabled: false
                onCentroidChanged: if (active) track.seekTo(centroid.position.x)
            }
        }
    }
}
