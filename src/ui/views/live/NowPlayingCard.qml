pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kalvor

// The now-playing card of the Live tab: the cover with the track's title and artist, the
// transport buttons, the progress and the sound output. Every value comes from its
// LiveMediaCardModel; the card only draws it. The card is held transparent (and 8 points lower)
// until the Live tab reveals the media section, and keeps its space meanwhile.
Item {
    id: card
    required property LiveActivityStore store
    required property SettingsStore settings
    required property NotchPanelModel panelModel
    required property MediaCoordinator coordinator
    // Where the card sits: a Live layout budget over this height (0: density, cardHeight and
    // isSoloCard as given).
    property real availableHeight: 0
    property int density: 1
    property real cardHeight: 130
    property bool isSoloCard: false
    property bool isSectionRevealed: true
    property bool suppressRevealMotion: false
    property bool reduceMotion: false
    // The clock of the cover's glow: the Live tab's view model (the wall clock without one).
    property LiveActivitiesViewModel clockSource: null
    // The ambient context: with a palette, the cover's blurred art lies behind the card and tints
    // the glow (null or without a palette: the plain card).
    property AmbientCinemaContextModel ambientCinema: null
    readonly property bool usesCinema: ambientCinema !== null && ambientCinema.isActive

    readonly property bool isCompact: mediaModel.layoutDensity === 2
    readonly property bool isHovered: tapArea.containsMouse

    implicitHeight: mediaModel.cardHeightValue
    height: implicitHeight

    LiveMediaCardModel {
        id: mediaModel
        store: card.store
        settings: card.settings
        panelModel: card.panelModel
        availableHeight: card.availableHeight
        density: card.density
        cardHeight: card.cardHeight
        isSoloCard: card.isSoloCard
        isSectionRevealed: card.isSectionRevealed
        suppressRevealMotion: card.suppressRevealMotion
    }
    Component.onCompleted: mediaModel.syncMediaRevealPresence()

    // Held until revealed.
    opacity: mediaModel.shouldHoldMediaSectionHidden ? 0 : 1
    transform: Translate { y: mediaModel.shouldHoldMediaSectionHidden && !card.suppressRevealMotion ? 8 : 0 }
    Behavior on opacity {
        enabled: mediaModel.animatesSectionReveal
        IslandNumberAnimation { curve: IslandStyle.liveSectionRevealAnimation(card.reduceMotion) }
    }

    // The progress clock: ticks only while a progress line is on screen.
    Timer {
        id: progressClock
        objectName: "nowPlayingProgressClock"
        interval: 500
        repeat: true
        triggeredOnStart: true
        running: card.visible && card.opacity > 0 && mediaModel.hasTrackProgress && mediaModel.showsPlayingContent
                 && (mediaModel.showsProgressFooter || card.isCompact)
        onTriggered: mediaModel.now = new Date()
    }

    Item {
        id: body
        anchors.fill: parent
        scale: IslandStyle.hoverScale(card.isHovered, card.reduceMotion, mediaModel.showsActivePlayback)
        Behavior on scale { IslandNumberAnimation { curve: IslandStyle.hoverAnimation() } }

        LiveCardSurface {
            anchors.fill: parent
            accent: mediaModel.showsActivePlayback ? IslandStyle.cyan : IslandStyle.withOpacity(mediaModel.mediaAccent, 0.92)
            isHovered: card.isHovered
            isProminent: mediaModel.showsActivePlayback
            isSelected: card.isHovered && mediaModel.canOpenProviderApp
            showsGlow: mediaModel.showsActivePlayback
            cornerRadius: 14
        }

        // The cinema look: the cover's art texture, baked once per cover, crossfading to the next.
        AmbientCinemaBackdrop {
            id: backdrop
            objectName: "nowPlayingCinemaBackdrop"
            anchors.fill: parent
            store: card.store
            isActive: card.usesCinema && mediaModel.showsKnownTrackMetadata
            presentation: card.ambientCinema !== null ? card.ambientCinema.presentation : "strip"
            cornerRadius: 14
            opacity: 0.55
            onFadeGenerationChanged: backdropFade.restart()
            NumberAnimation {
                id: backdropFade
                target: backdrop
                property: "fadeProgress"
                from: 0
                to: 1
                duration: backdrop.fadeDurationMs
                easing.type: Easing.OutCubic
            }
        }

        // Taps open the player while there is a track; hover selects the surface.
        MouseArea {
            id: tapArea
            objectName: "nowPlayingTapArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: mediaModel.canOpenProviderApp ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: {
                if (mediaModel.canOpenProviderApp && card.coordinator !== null)
                    card.coordinator.openNowPlayingApp()
            }
            IslandToolTip {
                visible: tapArea.containsMouse && text.length > 0
                text: mediaModel.canOpenProviderApp ? mediaModel.openProviderHelp : ""
            }
        }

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
                    accent: mediaModel.headerAccent
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
                NowPlayingOutputPill {
                    objectName: "nowPlayingOutputPill"
                    visible: mediaModel.hasVisibleOutput
                    Layout.maximumWidth: Math.max(0, parent.width * 0.62)
                    Layout.alignment: Qt.AlignTop
                    cardModel: mediaModel
                }
                NowPlayingArtworkTile {
                    objectName: "nowPlayingProviderBadge"
                    visible: mediaModel.hasProviderIcon && hasImage
                    Layout.preferredWidth: 17
                    Layout.preferredHeight: 17
                    store: card.store
                    source: "providerIcon"
                    identity: mediaModel.artworkIdentity + (mediaModel.hasProviderIcon ? ":icon" : "")
                    cornerRadius: 4
                }
            }
            Item { width: 1; height: mediaModel.panelHeaderBodySpacing }

            // Body: the cover, then the track column (or the idle texts).
            Item {
                width: parent.width
                height: mediaModel.playRegionHeight
                clip: true
                Row {
                    id: bodyRow
                    anchors.fill: parent
                    spacing: mediaModel.bodySpacing

                    Item {
                        id: cover
                        width: mediaModel.artworkSize
                        height: mediaModel.artworkSize
                        NowPlayingArtworkPlaceholder {
                            anchors.fill: parent
                            visible: !artwork.hasImage
                            accent: mediaModel.mediaAccent
                            symbol: mediaModel.showsKnownTrackMetadata ? "music.note" : "waveform.path"
                        }
                        NowPlayingArtworkTile {
                            id: artwork
                            objectName: "nowPlayingArtwork"
                            anchors.fill: parent
                            store: card.store
                            source: "artwork"
                            identity: mediaModel.artworkIdentity
                            cornerRadius: Math.min(12, width * 0.2)
                        }
                        // The glow rims the cover while its track plays (off for another track's
                        // cover and for the placeholder).
                        ArtworkPlaybackGlow {
                            objectName: "nowPlayingArtworkGlow"
                            anchors.fill: parent
                            cornerRadius: artwork.cornerRadius
                            isActive: mediaModel.showsActivePlayback && artwork.hasImage && !mediaModel.artworkIsStale
                            usesCompactLayout: mediaModel.usesCompactArtworkGlow
                            accent: card.usesCinema ? card.ambientCinema.primary : IslandStyle.cyan
                            glowColor: card.usesCinema ? card.ambientCinema.glow : IslandStyle.cyan
                            clockSource: card.clockSource
                        }
                    }

                    Item {
                        width: Math.max(0, bodyRow.width - cover.width - bodyRow.spacing)
                        height: cover.height
                        clip: true

                        // Duo and spacious: title, artist, then the buttons at the cover's foot.
                        Column {
                            visible: !card.isCompact
                            anchors.fill: parent
                            spacing: 4
                            IslandText {
                                objectName: "nowPlayingTitle"
                                width: parent.width
                                text: mediaModel.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: IslandStyle.font("bodySemibold")
                                color: IslandStyle.textPrimary
                            }
                            IslandText {
                                objectName: "nowPlayingSubtitle"
                                width: parent.width
                                text: mediaModel.subtitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                wrapMode: mediaModel.showsKnownTrackMetadata ? Text.NoWrap : Text.Wrap
                                maximumLineCount: mediaModel.showsKnownTrackMetadata ? 1 : 2
                                font: IslandStyle.font("caption")
                                color: IslandStyle.textSecondary
                            }
                        }
                        // Compact: "title · artist" on one line.
                        Row {
                            visible: card.isCompact
                            width: parent.width
                            height: mediaModel.titleRowHeight
                            spacing: 5
                            IslandText {
                                width: Math.min(implicitWidth, parent.width * 0.6)
                                text: mediaModel.title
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
                                text: mediaModel.subtitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: IslandStyle.font("caption")
                                color: IslandStyle.textSecondary
                            }
                        }

                        RowLayout {
                            id: controls
                            objectName: "nowPlayingControls"
                            visible: mediaModel.showsKnownTrackMetadata
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            height: mediaModel.controlHeight
                            spacing: mediaModel.controlSpacing
                            opacity: mediaModel.controlsOpacity
                            Repeater {
                                // 0 previous, 1 play/pause, 2 next: MediaCoordinator's commands.
                                model: 3
                                delegate: MediaPlaybackButton {
                                    required property int index
                                    objectName: "nowPlayingCommand" + index
                                    Layout.preferredWidth: mediaModel.controlWidth
                                    Layout.preferredHeight: mediaModel.controlHeight
                                    symbol: index === 0 ? "backward.fill" : index === 1 ? mediaModel.playPauseSymbol : "forward.fill"
                                    iconSize: mediaModel.controlIconSize
                                    isEnabled: mediaModel.canControl
                                    reduceMotion: card.reduceMotion
                                    onActivated: {
                                        if (card.coordinator !== null)
                                            card.coordinator.performPlaybackCommand(index)
                                    }
                                }
                            }
                            NowPlayingProgressRow {
                                visible: card.isCompact && mediaModel.hasTrackProgress
                                Layout.fillWidth: true
                                Layout.preferredHeight: mediaModel.progressRowHeight
                                compact: true
                                progress: mediaModel.progress
                                elapsedText: mediaModel.elapsedText
                                reduceMotion: card.reduceMotion
                            }
                            Item { Layout.fillWidth: true; visible: !card.isCompact || !mediaModel.hasTrackProgress }
                        }
                    }
                }
            }

            // Footer band (duo and spacious): the progress, its space kept without a track.
            Item {
                width: parent.width
                height: card.isCompact ? 0 : mediaModel.footerBandHeight
                NowPlayingProgressRow {
                    objectName: "nowPlayingProgressFooter"
                    visible: mediaModel.showsProgressFooter
                    anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: mediaModel.progressTopSpacing }
                    height: 17
                    progress: mediaModel.progress
                    elapsedText: mediaModel.elapsedText
                    durationText: mediaModel.durationText
                    reduceMotion: card.reduceMotion
                }
            }
        }
    }
}
