pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The media section's place in the Live tab: the now-playing card at the budget's media height.
// The card runs its own reveal from `isSectionRevealed` (no stagger of the tab's).
Item {
    id: slot
    required property LiveActivityStore store
    required property MediaCoordinator coordinator
    required property SettingsStore settings
    required property NotchPanelModel panelModel
    property bool isSectionRevealed: true
    property bool suppressRevealMotion: false
    property bool reduceMotion: false
    property bool isSoloCard: false
    // The density the tab's layout budget gives the media section (the card takes the slot's
    // height as its own; it runs no second budget over the slot).
    property int density: 1
    property LiveActivitiesViewModel clockSource: null
    property AmbientCinemaContextModel ambientCinema: null

    NowPlayingCard {
        objectName: "liveMediaSection"
        anchors.fill: parent
        store: slot.store
        settings: slot.settings
        panelModel: slot.panelModel
        coordinator: slot.coordinator
        density: slot.density
        cardHeight: slot.height
        isSoloCard: slot.isSoloCard
        isSectionRevealed: slot.isSectionRevealed
        suppressRevealMotion: slot.suppressRevealMotion
        reduceMotion: slot.reduceMotion
        clockSource: slot.clockSource
        ambientCinema: slot.ambientCinema
    }
}
