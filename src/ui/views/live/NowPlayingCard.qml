pragma ComponentBehavior: Bound
import QtQuick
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
    // Over the whole card, its buttons included: the tap area below them loses the pointer to
    // each button, and the card would shrink back under a pointer moving onto its controls.
    readonly property bool isHovered: cardHover.hovered

    implicitHeight: mediaModel.cardHeightValue
    height: implicitHeight

    HoverHandler { id: cardHover }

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
        cinemaIsActive: card.usesCinema
        cinemaUsesHero: card.ambientCinema !== null && card.ambientCinema.usesHeroPresentation
    }
    readonly property bool isHero: !mediaModel.usesPanelMediaChrome
    Component.onCompleted: mediaModel.syncMediaRevealPresence()

    // Held until revealed.
    opacity: mediaModel.shouldHoldMediaSectionHidden ? 0 : 1
    // The reveal rises 8 points into place with the fade (the 0.12 s ease-out under Reduce Motion).
    transform: Translate {
        objectName: "nowPlayingRevealOffset"
        y: mediaModel.shouldHoldMediaSectionHidden && !card.suppressRevealMotion ? 8 : 0
        Behavior on y {
            enabled: mediaModel.animatesSectionReveal
            IslandNumberAnimation { curve: IslandStyle.liveSectionRevealAnimation(card.reduceMotion) }
        }
    }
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
        objectName: "nowPlayingBody"
        anchors.fill: parent
        scale: IslandStyle.hoverScale(card.isHovered, card.reduceMotion, mediaModel.showsActivePlayback)
        // The hero lifts a point while hovered (not under Reduce Motion).
        transform: Translate {
            y: card.isHero ? IslandStyle.hoverOffset(card.isHovered, card.reduceMotion) : 0
            Behavior on y { IslandNumberAnimation { curve: IslandStyle.hoverAnimation() } }
        }
        Behavior on scale { IslandNumberAnimation { curve: IslandStyle.hoverAnimation() } }

        LiveCardSurface {
            objectName: "nowPlayingSurface"
            anchors.fill: parent
            // The hero's glass gives way to the cinema art (it stays and fades).
            opacity: card.isHero && mediaModel.usesCinemaPresentation ? 0 : 1
            Behavior on opacity {
                IslandNumberAnimation { curve: card.reduceMotion ? IslandStyle.easeInOut(0.12) : IslandStyle.spring(0.44, 0.94) }
            }
            accent: mediaModel.showsActivePlayback ? IslandStyle.cyan : IslandStyle.withOpacity(mediaModel.mediaAccent, 0.92)
            isHovered: card.isHovered
            isProminent: mediaModel.showsActivePlayback
            isSelected: card.isHovered && mediaModel.canOpenProviderApp
            showsGlow: mediaModel.showsActivePlayback
            cornerRadius: card.isHero ? 12 : 14
        }

        // The cinema look: the dark ground, the cover's art texture (baked once per cover,
        // crossfading to the next), then the palette's washes and rim.
        AmbientCinemaWash {
            objectName: "nowPlayingCinemaGround"
            anchors.fill: parent
            visible: backdrop.isActive
            isBase: true
            presentation: backdrop.presentation
            cornerRadius: backdrop.cornerRadius
        }
        AmbientCinemaBackdrop {
            id: backdrop
            objectName: "nowPlayingCinemaBackdrop"
            anchors.fill: parent
            store: card.store
            isActive: card.usesCinema && mediaModel.showsKnownTrackMetadata
            presentation: card.ambientCinema !== null ? card.ambientCinema.presentation : "strip"
            cornerRadius: card.isHero ? mediaModel.cardClipCornerRadius : 14
            opacity: card.isHero ? 0.9 : 0.55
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

        AmbientCinemaWash {
            objectName: "nowPlayingCinemaWash"
            anchors.fill: parent
            visible: backdrop.isActive
            presentation: backdrop.presentation
            cornerRadius: backdrop.cornerRadius
            primary: card.ambientCinema !== null ? card.ambientCinema.primary : "transparent"
            glow: card.ambientCinema !== null ? card.ambientCinema.glow : "transparent"
            isPlaying: mediaModel.showsActivePlayback
            reduceMotion: card.reduceMotion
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
            IslandHoverToolTip {
                shown: tapArea.containsMouse && text.length > 0
                text: mediaModel.canOpenProviderApp ? mediaModel.openProviderHelp : ""
            }
        }

        // The card's content: the hero form alone in the tab, the panel form beside other sections.
        IslandComponentHost {
            id: form
            anchors.fill: parent
            fillsWidth: true
            fillsHeight: true
            sourceComponent: mediaModel.usesPanelMediaChrome ? panelForm : heroForm
        }
        Component {
            id: heroForm
            NowPlayingHeroLayout {
                cardModel: mediaModel
                store: card.store
                coordinator: card.coordinator
                ambientCinema: card.ambientCinema
                clockSource: card.clockSource
                reduceMotion: card.reduceMotion
            }
        }
        Component {
            id: panelForm
            NowPlayingPanelLayout {
                cardModel: mediaModel
                store: card.store
                coordinator: card.coordinator
                ambientCinema: card.ambientCinema
                clockSource: card.clockSource
                reduceMotion: card.reduceMotion
            }
        }
    }
}
