import QtQuick
import Kalvor

// What the island hands every content view: the controller and its model, the settings, the
// stores, and the island's motion flags. One object, so a view takes what it needs and a new
// input reaches every view in one place. The controller and the stores may be null (a view shown
// without an application, as in the previews).
QtObject {
    property NotchPanelController controller: null
    property NotchPanelModel model: null
    property SettingsStore settings: null
    property QuickTaskStore quickTaskStore: null
    property ClipboardStore clipboardStore: null
    // What the settings panes reach beyond the settings (null: the panes are not available).
    property SettingsServices settingsServices: null
    // The camera mirror (null: no camera service).
    property CameraMirrorService cameraMirrorService: null
    // The Live tab's store and its calendar and media sources (null: no Live data).
    property LiveActivityStore liveActivities: null
    property CalendarCoordinator calendarCoordinator: null
    property MediaCoordinator mediaCoordinator: null
    // The application's one ambient context (the playing cover's palette; null: none).
    property AmbientCinemaContextModel ambientCinema: null
    // The island sits in a hardware notch (the mirror prefers the built-in camera there).
    property bool hasHardwareNotch: false
    property bool reduceMotion: false
    // The island is expanded and its motion has come to rest.
    property bool isPanelSettled: false
    property bool isLiveSectionRevealEligible: false
    property bool forcesInstantLiveSectionReveal: false
}
