pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The cover's place on the now-playing card, from the back: a dark shadow and (on the playing
// hero) an accent shadow, the placeholder, the cover (blurred and darkened when it belongs to
// another track), the playback glow and a 1-point border inside the edge. `inset` leaves room
// around the cover for its glow. Hovering the card does not animate any of it.
Item {
    id: slot
    required property LiveMediaCardModel cardModel
    required property LiveActivityStore store
    property AmbientCinemaContextModel ambientCinema: null
    property LiveActivitiesViewModel clockSource: null
    property real edge: 0
    property real inset: 0
    readonly property bool hasImage: tile.hasImage

    readonly property bool usesCinema: cardModel.usesCinemaPresentation && ambientCinema !== null
    readonly property bool hasPalette: usesCinema && ambientCinema.isActive
    readonly property real radius: cardModel.artworkCornerRadius
    readonly property bool isHero: cardModel.isHeroArtwork
    readonly property bool isCompact: cardModel.layoutDensity === 2
    readonly property color paletteAccent: hasPalette ? ambientCinema.primary : cardModel.mediaAccent
    readonly property color accentShadow: !cardModel.showsActivePlayback || !tile.hasImage || cardModel.usesPanelMediaChrome ? "transparent"
                                          : usesCinema ? IslandStyle.withOpacity(paletteAccent, isHero ? 0.34 : 0.26)
                                                       : isHero ? IslandStyle.withOpacity(cardModel.mediaAccent, 0.22) : "transparent"

    implicitWidth: edge + 2 * inset
    implicitHeight: edge + 2 * inset

    Item {
        id: cover
        x: slot.inset
        y: slot.inset
        width: slot.edge
        height: slot.edge

        // The dark shadow, then the accent shadow, both offset downwards.
        IslandRectangularGlow {
            anchors.fill: parent
            anchors.topMargin: slot.isHero ? 6 : slot.isCompact ? 2 : 4
            anchors.bottomMargin: -anchors.topMargin
            visible: slot.edge > 0
            glowRadius: slot.isHero ? 14 : slot.isCompact ? 5 : 9
            spread: 0
            cornerRadius: slot.radius + glowRadius
            color: IslandStyle.black(slot.isHero ? 0.34 : slot.isCompact ? 0.12 : 0.22)
        }
        IslandRectangularGlow {
            objectName: "artworkAccentShadow"
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: -4
            visible: slot.accentShadow.a > 0
            glowRadius: slot.usesCinema ? 14 : 16
            spread: 0
            cornerRadius: slot.radius + glowRadius
            color: slot.accentShadow
        }

        NowPlayingArtworkPlaceholder {
            objectName: "nowPlayingArtworkPlaceholder"
            anchors.fill: parent
            radius: slot.radius
            opacity: tile.hasImage ? 0 : 1
            visible: opacity > 0
            loading: slot.cardModel.artworkPlaceholderLoading
            accent: slot.cardModel.mediaAccent
            primary: slot.hasPalette ? slot.ambientCinema.primary : "transparent"
            secondary: slot.hasPalette ? slot.ambientCinema.secondary : "transparent"
        }
        NowPlayingArtworkTile {
            id: tile
            objectName: "nowPlayingArtwork"
            anchors.fill: parent
            store: slot.store
            source: "artwork"
            identity: slot.cardModel.artworkIdentity
            cornerRadius: slot.radius
            isStale: slot.cardModel.artworkIsStale
        }
        // The glow rims the cover while its track plays (off for another track's cover and for
        // the placeholder).
        ArtworkPlaybackGlow {
            objectName: "nowPlayingArtworkGlow"
            anchors.fill: parent
            cornerRadius: slot.radius
            isActive: slot.cardModel.showsActivePlayback && tile.hasImage && !slot.cardModel.artworkIsStale
            usesCompactLayout: slot.cardModel.usesCompactArtworkGlow
            accent: slot.usesCinema ? slot.paletteAccent : IslandStyle.cyan
            glowColor: slot.usesCinema ? (slot.hasPalette ? slot.ambientCinema.glow : slot.cardModel.mediaAccent) : IslandStyle.cyan
            clockSource: slot.clockSource
        }
        IslandGradientBorder {
            objectName: "artworkBorder"
            anchors.fill: parent
            radius: slot.radius
            lineWidth: 1
            colors: slot.hasPalette ? [IslandStyle.withOpacity(slot.ambientCinema.glow, slot.cardModel.showsActivePlayback ? 0.52 : 0.38),
                                       IslandStyle.withOpacity(slot.ambientCinema.primary, 0.22), IslandStyle.white(0.10)]
                                    : [IslandStyle.white(slot.isHero ? 0.14 : 0.08)]
        }
    }
}
