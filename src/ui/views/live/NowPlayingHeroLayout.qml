pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kalvor

// The content of the now-playing card when it stands alone in the Live tab: the header, one of
// the three bodies (nothing playing, checking, or the track with its cover and controls) and the
// progress band. The bodies are built once and switched by opacity; every value comes from the
// card's model.
Item {
    id: hero
    required property LiveMediaCardModel cardModel
    required property LiveActivityStore store
    required property MediaCoordinator coordinator
    property AmbientCinemaContextModel ambientCinema: null
    property LiveActivitiesViewModel clockSource: null
    property bool reduceMotion: false

    readonly property bool usesCinema: cardModel.usesCinemaPresentation
    readonly property bool hasPalette: usesCinema && ambientCinema !== null && ambientCinema.isActive
    readonly property var presenceCurve: reduceMotion ? IslandStyle.easeInOut(0.12) : IslandStyle.spring(0.44, 0.94)
    // Things that come with the playing content rise 2 points into place (fade only under Reduce Motion).
    readonly property real presenceRise: reduceMotion ? 0 : 2

    Column {
        id: stack
        anchors {
            fill: parent
            topMargin: hero.cardModel.cardPadding
            bottomMargin: hero.cardModel.cardPadding
            leftMargin: hero.cardModel.cardPadding + 4
            rightMargin: hero.cardModel.cardPadding
        }
        spacing: hero.cardModel.panelHeaderBodySpacing

        // The header: the section heading in the idle layout, else the spacious title row.
        Item {
            width: stack.width
            height: hero.cardModel.panelHeaderHeight
            RowLayout {
                objectName: "heroSoloIdleHeader"
                visible: hero.cardModel.usesSoloIdleLayout
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: 17
                spacing: 8
                LiveSectionHeader {
                    symbol: "music.note"
                    title: "NOW PLAYING"
                    accent: hero.cardModel.mediaAccent
                }
                Item { Layout.fillWidth: true }
                NowPlayingOutputPill {
                    visible: hero.cardModel.hasVisibleOutput
                    Layout.maximumWidth: Math.max(0, stack.width * 0.62)
                    cardModel: hero.cardModel
                }
            }
            RowLayout {
                objectName: "heroSpaciousHeader"
                visible: !hero.cardModel.usesSoloIdleLayout
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: parent.height
                spacing: 7
                Row {
                    spacing: 5
                    Layout.alignment: Qt.AlignVCenter
                    IslandSymbol {
                        objectName: "heroHeaderIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        name: "music.note"
                        pointSize: 12
                        width: 14
                        height: 14
                        color: hero.hasPalette ? hero.ambientCinema.glow
                                               : hero.cardModel.showsActivePlayback ? IslandStyle.cyan : hero.cardModel.mediaAccent
                        gradientEnd: hero.hasPalette ? IslandStyle.withOpacity(hero.ambientCinema.primary, 0.92) : "transparent"
                    }
                    IslandGradientText {
                        objectName: "heroHeaderTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        width: implicitWidth
                        height: implicitHeight
                        text: hero.cardModel.headerTitle
                        font: hero.usesCinema ? IslandStyle.trackedFont(10, Font.Black, 1) : IslandStyle.font("smallSemibold")
                        color: hero.hasPalette ? IslandStyle.withOpacity(hero.ambientCinema.glow, 0.92) : IslandStyle.textSecondary
                        gradientEnd: hero.hasPalette ? IslandStyle.withOpacity(hero.ambientCinema.primary, 0.78) : "transparent"
                    }
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                NowPlayingOutputPill {
                    visible: hero.cardModel.hasVisibleOutput
                    Layout.maximumWidth: Math.max(0, stack.width * 0.55)
                    Layout.alignment: Qt.AlignVCenter
                    cardModel: hero.cardModel
                }
                NowPlayingArtworkTile {
                    objectName: "heroProviderBadge"
                    visible: hero.cardModel.hasProviderIcon && hasImage
                    Layout.preferredWidth: 26
                    Layout.preferredHeight: 26
                    Layout.alignment: Qt.AlignVCenter
                    store: hero.store
                    source: "providerIcon"
                    identity: hero.cardModel.artworkIdentity + (hero.cardModel.hasProviderIcon ? ":icon" : "")
                    cornerRadius: 6
                }
            }
        }

        // The body slot, a fixed height; the three bodies cross-fade.
        Item {
            id: bodySlot
            width: stack.width
            height: hero.cardModel.playRegionHeight

            // Nothing playing (known): the note on a tinted circle, then the texts.
            Column {
                objectName: "heroIdleBody"
                anchors.centerIn: parent
                width: parent.width
                spacing: 14
                opacity: hero.cardModel.usesSoloIdleLayout ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { IslandNumberAnimation { curve: hero.presenceCurve } }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 52
                    height: 52
                    radius: 26
                    color: IslandStyle.withOpacity(hero.cardModel.mediaAccent, 0.12)
                    IslandSymbol {
                        anchors.centerIn: parent
                        name: "music.note"
                        pointSize: 28
                        width: 34
                        height: 34
                        color: IslandStyle.withOpacity(hero.cardModel.mediaAccent, 0.88)
                    }
                }
                HeroStateTexts { cardModel: hero.cardModel; width: parent.width }
            }

            // Checking: a small spinner on the circle, then the texts.
            Column {
                objectName: "heroLoadingBody"
                anchors.centerIn: parent
                width: parent.width
                spacing: 14
                opacity: hero.cardModel.usesSoloLoadingLayout ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { IslandNumberAnimation { curve: hero.presenceCurve } }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 52
                    height: 52
                    radius: 26
                    color: IslandStyle.withOpacity(hero.cardModel.mediaAccent, 0.12)
                    NowPlayingSpinner {
                        objectName: "heroLoadingSpinner"
                        anchors.centerIn: parent
                        color: IslandStyle.withOpacity(hero.cardModel.mediaAccent, 0.88)
                    }
                }
                HeroStateTexts { cardModel: hero.cardModel; width: parent.width }
            }

            // The track (or the integration switched off): the cover, then the texts and controls.
            Item {
                id: trackBody
                objectName: "heroTrackBody"
                anchors.fill: parent
                opacity: !hero.cardModel.usesSoloIdleLayout && !hero.cardModel.usesSoloLoadingLayout ? 1 : 0
                visible: opacity > 0
                enabled: visible
                Behavior on opacity { IslandNumberAnimation { curve: hero.presenceCurve } }

                NowPlayingArtworkSlot {
                    id: artworkSlot
                    anchors.verticalCenter: parent.verticalCenter
                    cardModel: hero.cardModel
                    store: hero.store
                    ambientCinema: hero.ambientCinema
                    clockSource: hero.clockSource
                    edge: hero.cardModel.artworkSize
                    inset: hero.cardModel.artworkGlowInset
                }
                Column {
                    id: textColumn
                    anchors {
                        left: artworkSlot.right
                        leftMargin: 16
                        right: parent.right
                        verticalCenter: parent.verticalCenter
                    }
                    // Without a track the texts stand centred in the body.
                    spacing: hero.cardModel.showsPlayingContent ? 10 : 5
                    Behavior on spacing { IslandNumberAnimation { curve: hero.presenceCurve } }
                    Column {
                        width: parent.width
                        spacing: 6
                        IslandText {
                            objectName: "nowPlayingTitle"
                            width: parent.width
                            text: hero.cardModel.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: hero.usesCinema ? IslandStyle.systemFont(18, Font.Bold) : IslandStyle.font("title")
                            color: IslandStyle.textPrimary
                        }
                        IslandText {
                            objectName: "nowPlayingSubtitle"
                            width: parent.width
                            text: hero.cardModel.subtitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            wrapMode: hero.cardModel.showsPlayingContent ? Text.NoWrap : Text.Wrap
                            maximumLineCount: hero.cardModel.showsPlayingContent ? 1 : 2
                            font: hero.usesCinema ? IslandStyle.systemFont(12, Font.Medium) : IslandStyle.font("body")
                            color: hero.usesCinema ? IslandStyle.textTertiary : IslandStyle.textSecondary
                        }
                    }
                    Row {
                        id: controls
                        objectName: "nowPlayingControls"
                        visible: opacity > 0
                        opacity: hero.cardModel.showsPlayingContent ? hero.cardModel.controlsOpacity : 0
                        height: hero.cardModel.showsPlayingContent ? hero.cardModel.controlHeight : 0
                        spacing: 8
                        transform: Translate { y: hero.cardModel.showsPlayingContent ? 0 : hero.presenceRise }
                        Behavior on opacity { IslandNumberAnimation { curve: hero.presenceCurve } }
                        Repeater {
                            // 0 previous, 1 play/pause, 2 next: MediaCoordinator's commands.
                            model: 3
                            delegate: MediaPlaybackButton {
                                required property int index
                                objectName: "nowPlayingCommand" + index
                                width: hero.cardModel.controlWidth
                                height: hero.cardModel.controlHeight
                                symbol: index === 0 ? "backward.fill" : index === 1 ? hero.cardModel.playPauseSymbol : "forward.fill"
                                iconSize: hero.cardModel.controlIconSize
                                isEnabled: hero.cardModel.canControl
                                reduceMotion: hero.reduceMotion
                                onActivated: {
                                    if (hero.coordinator !== null)
                                        hero.coordinator.performPlaybackCommand(index)
                                }
                            }
                        }
                    }
                }
            }
        }

        // The progress band: only with a length, while the playing content shows.
        Item {
            width: stack.width
            height: hero.cardModel.footerBandHeight
            visible: height > 0
            NowPlayingProgressRow {
                objectName: "nowPlayingProgressFooter"
                visible: opacity > 0
                opacity: hero.cardModel.showsProgressFooter ? 1 : 0
                Behavior on opacity { IslandNumberAnimation { curve: hero.presenceCurve } }
                anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: hero.cardModel.progressTopSpacing }
                height: 17
                progress: hero.cardModel.progress
                elapsedText: hero.cardModel.elapsedText
                durationText: hero.cardModel.durationText
                reduceMotion: hero.reduceMotion
            }
        }
    }

    // The two texts of the solo states, centred.
    component HeroStateTexts: Column {
        id: texts
        required property LiveMediaCardModel cardModel
        spacing: 5
        IslandText {
            width: texts.width
            horizontalAlignment: Text.AlignHCenter
            text: texts.cardModel.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: IslandStyle.font("title")
            color: IslandStyle.textPrimary
        }
        IslandText {
            width: texts.width
            horizontalAlignment: Text.AlignHCenter
            text: texts.cardModel.subtitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            maximumLineCount: 2
            font: IslandStyle.font("body")
            color: IslandStyle.textSecondary
        }
    }
}
