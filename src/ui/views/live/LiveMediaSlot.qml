pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The media section's place in the Live tab: for now the playing track's title and artist with
// previous, play-pause and next, on the Live card surface at the budget's media height. It runs
// its own reveal from `isSectionRevealed` (no stagger of the tab's).
Item {
    id: slot
    objectName: "liveMediaSection"
    required property LiveActivityStore store
    required property MediaCoordinator coordinator
    property bool isSectionRevealed: true
    property bool suppressRevealMotion: false
    property bool reduceMotion: false
    readonly property bool hasTrack: store !== null && store.hasNowPlayingState

    opacity: isSectionRevealed ? 1 : 0
    Behavior on opacity {
        enabled: !slot.suppressRevealMotion
        IslandNumberAnimation { curve: IslandStyle.liveSectionRevealAnimation(slot.reduceMotion) }
    }

    LiveCardSurface {
        anchors.fill: parent
        accent: IslandStyle.cyan
        cornerRadius: 15
    }
    IslandSymbol {
        id: mediaSymbol
        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
        name: "waveform.path"
        pointSize: 16
        width: 20; height: 20
        color: slot.store !== null && slot.store.nowPlayingIsPlaying ? IslandStyle.cyan : IslandStyle.white(0.6)
    }
    Column {
        anchors { left: mediaSymbol.right; leftMargin: 12; right: controls.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 2
        IslandText {
            objectName: "liveMediaTitle"
            width: parent.width
            elide: Text.ElideRight
            text: slot.hasTrack ? slot.store.nowPlayingTitle
                : (slot.store !== null && slot.store.mediaErrorText.length > 0 ? slot.store.mediaErrorText
                                                                              : "No media playing right now")
            font: IslandStyle.font("bodySemibold")
            color: IslandStyle.white(0.92)
        }
        IslandText {
            width: parent.width
            elide: Text.ElideRight
            visible: slot.hasTrack
            text: visible ? slot.store.nowPlayingArtist : ""
            font: IslandStyle.font("caption")
            color: IslandStyle.white(0.6)
        }
    }
    Row {
        id: controls
        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
        spacing: 6
        visible: slot.hasTrack && slot.coordinator !== null
        width: visible ? implicitWidth : 0
        Repeater {
            model: [0, 1, 2]
            // 0 previous, 1 play/pause, 2 next.
            delegate: IslandPillButton {
                required property int modelData
                objectName: "liveMediaCommand" + modelData
                width: 38
                text: modelData === 0 ? "◀◀" : modelData === 1 ? "▶❚❚" : "▶▶"
                onClicked: slot.coordinator.performPlaybackCommand(modelData)
            }
        }
    }
}
