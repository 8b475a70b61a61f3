pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kalvor

// The content of the now-playing card beside other Live sections: the header with the output
// pill and the player's badge, the cover with the track's column (title, artist and the transport
// row, or the compact line with its inline progress), and the progress band, whose space stays
// reserved without a track. Every value comes from the card's model.
Item {
    id: panel
    required property LiveMediaCardModel cardModel
    required property LiveActivityStore store
    required property MediaCoordinator coordinator
    property AmbientCinemaContextModel ambientCinema: null
    property LiveActivitiesViewModel clockSource: null
    property bool reduceMotion: false
    readonly property bool isCompact: cardModel.layoutDensity === 2

    Column {
        anchors { fill: parent; margins: 8 }
        spacing: 0

        // Header: the section heading, the output pill and the player's badge.
        RowLayout {
            width: parent.width
            height: 17
            spacing: 8
            LiveSectionHeader {
                Layout.alignment: Qt.AlignTop
                symbol: "music.note"
                title: "NOW PLAYING"
                accent: panel.cardModel.headerAccent
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
            NowPlayingOutputPill {
                objectName: "nowPlayingOutputPill"
                visible: panel.cardModel.hasVisibleOutput
                Layout.maximumWidth: Math.max(0, parent.width * 0.62)
                Layout.alignment: Qt.AlignTop
                cardModel: panel.cardModel
            }
            NowPlayingArtworkTile {
                objectName: "nowPlayingProviderBadge"
                visible: panel.cardModel.hasProviderIcon && hasImage
                Layout.preferredWidth: 17
                Layout.preferredHeight: 17
                store: panel.store
                source: "providerIcon"
                identity: panel.cardModel.artworkIdentity + (panel.cardModel.hasProviderIcon ? ":icon" : "")
                cornerRadius: 4
            }
        }
        Item { width: 1; height: panel.cardModel.panelHeaderBodySpacing }

        // Body: the cover, then the track column (or the idle texts).
        Item {
            width: parent.width
            height: panel.cardModel.playRegionHeight
            clip: true
            Row {
                id: bodyRow
                anchors.fill: parent
                spacing: panel.cardModel.bodySpacing

                NowPlayingArtworkSlot {
                    id: cover
                    cardModel: panel.cardModel
                    store: panel.store
                    ambientCinema: panel.ambientCinema
                    clockSource: panel.clockSource
                    edge: panel.cardModel.artworkSize
                }

                Item {
                    width: Math.max(0, bodyRow.width - cover.width - bodyRow.spacing)
                    height: cover.height
                    clip: true

                    // Duo and spacious: title, artist, then the buttons at the cover's foot.
                    Column {
                        visible: !panel.isCompact
                        anchors.fill: parent
                        spacing: 4
                        IslandText {
                            objectName: "nowPlayingTitle"
                            width: parent.width
                            text: panel.cardModel.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: IslandStyle.font("bodySemibold")
                            color: IslandStyle.textPrimary
                        }
                        IslandText {
                            objectName: "nowPlayingSubtitle"
                            width: parent.width
                            text: panel.cardModel.subtitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            wrapMode: panel.cardModel.showsKnownTrackMetadata ? Text.NoWrap : Text.Wrap
                            maximumLineCount: panel.cardModel.showsKnownTrackMetadata ? 1 : 2
                            font: IslandStyle.font("caption")
                            color: IslandStyle.textSecondary
                        }
                    }
                    // Compact: "title · artist" on one line.
                    Row {
                        visible: panel.isCompact
                        width: parent.width
                        height: panel.cardModel.titleRowHeight
                        spacing: 5
                        IslandText {
                            width: Math.min(implicitWidth, parent.width * 0.6)
                            text: panel.cardModel.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: IslandStyle.font("bodySemibold")
                            color: IslandStyle.textPrimary
                        }
                        IslandText {
                            text: "·"
                            font: IslandStyle.font("caption")
                            color: IslandStyle.textTertiary
                        }
                        IslandText {
                            width: Math.max(0, parent.width - x)
                            text: panel.cardModel.subtitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: IslandStyle.font("caption")
                            color: IslandStyle.textSecondary
                        }
                    }

                    RowLayout {
                        id: controls
                        objectName: "nowPlayingControls"
                        visible: panel.cardModel.showsKnownTrackMetadata
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: panel.cardModel.controlHeight
                        spacing: panel.cardModel.controlSpacing
                        opacity: panel.cardModel.controlsOpacity
                        Repeater {
                            // 0 previous, 1 play/pause, 2 next: MediaCoordinator's commands.
                            model: 3
                            delegate: MediaPlaybackButton {
                                required property int index
                                objectName: "nowPlayingCommand" + index
                                Layout.preferredWidth: panel.cardModel.controlWidth
                                Layout.preferredHeight: panel.cardModel.controlHeight
                                symbol: index === 0 ? "backward.fill" : index === 1 ? panel.cardModel.playPauseSymbol : "forward.fill"
                                iconSize: panel.cardModel.controlIconSize
                                isEnabled: panel.cardModel.canControl
                                reduceMotion: panel.reduceMotion
                                onActivated: {
                                    if (panel.coordinator !== null)
                                        panel.coordinator.performPlaybackCommand(index)
                                }
                            }
                        }
                        NowPlayingProgressRow {
                            visible: panel.isCompact && panel.cardModel.hasTrackProgress
                            Layout.fillWidth: true
                            Layout.preferredHeight: panel.cardModel.progressRowHeight
                            compact: true
                            progress: panel.cardModel.progress
                            elapsedText: panel.cardModel.elapsedText
                            reduceMotion: panel.reduceMotion
                        }
                        Item { Layout.fillWidth: true; visible: !panel.isCompact || !panel.cardModel.hasTrackProgress }
                    }
                }
            }
        }

        // Footer band (duo and spacious): the progress, its space kept without a track.
        Item {
            width: parent.width
            height: panel.isCompact ? 0 : panel.cardModel.footerBandHeight
            NowPlayingProgressRow {
                objectName: "nowPlayingProgressFooter"
                visible: panel.cardModel.showsProgressFooter
                anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: panel.cardModel.progressTopSpacing }
                height: 17
                progress: panel.cardModel.progress
                elapsedText: panel.cardModel.elapsedText
                durationText: panel.cardModel.durationText
                reduceMotion: panel.reduceMotion
            }
        }
    }
}
