pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The Live tab: the current or next calendar event with its join link, and the playing track
// with its controls. The reveal in stages and the urgent tasks are still to come; this shows what
// the Live store holds, as it changes.
Item {
    id: view
    required property IslandTabContext context
    readonly property LiveActivityStore store: context.liveActivities
    readonly property bool hasCurrent: store !== null && store.hasCurrentCalendarEvent
    readonly property bool hasNext: store !== null && store.hasNextCalendarEvent
    // No store: an empty event, never shown.
    property calendarLiveEvent noEvent
    readonly property calendarLiveEvent event: store === null ? noEvent
                                              : hasCurrent ? store.currentCalendarEvent : store.nextCalendarEvent
    // The texts' clock: a minute's steps are enough for "in 5m" and "now".
    property date now: new Date()
    Timer {
        interval: 30000
        repeat: true
        running: view.visible
        triggeredOnStart: true
        onTriggered: view.now = new Date()
    }

    Column {
        anchors { fill: parent; margins: 12; topMargin: 14 }
        spacing: 10

        // Calendar.
        Rectangle {
            objectName: "liveCalendarSection"
            width: parent.width
            height: 64
            radius: 14
            color: IslandStyle.white(0.045)
            border.width: 1
            border.color: IslandStyle.white(0.06)
            IslandSymbol {
                id: calendarSymbol
                anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                name: "clock"
                pointSize: 16
                width: 20; height: 20
                color: view.hasCurrent ? IslandStyle.mint : IslandStyle.white(0.6)
            }
            Column {
                anchors { left: calendarSymbol.right; leftMargin: 12; right: joinButton.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 2
                IslandText {
                    objectName: "liveCalendarTitle"
                    width: parent.width
                    elide: Text.ElideRight
                    text: view.hasCurrent || view.hasNext ? view.event.title : "No upcoming events"
                    font: IslandStyle.font("bodySemibold")
                    color: IslandStyle.white(0.92)
                }
                IslandText {
                    width: parent.width
                    elide: Text.ElideRight
                    visible: view.hasCurrent || view.hasNext
                    text: visible ? CalendarLiveFunctions.subtitle(view.event, view.now, view.hasCurrent) : ""
                    font: IslandStyle.font("caption")
                    color: IslandStyle.white(0.6)
                }
            }
            IslandPillButton {
                id: joinButton
                objectName: "liveJoinButton"
                anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                visible: (view.hasCurrent || view.hasNext) && CalendarLiveFunctions.urlToOpen(view.event) != ""
                width: visible ? implicitWidth : 0
                text: "Join"
                prominent: true
                onClicked: CalendarLiveFunctions.openMeeting(view.event)
            }
        }

        // Now playing.
        NowPlayingCard {
            objectName: "liveMediaSection"
            width: parent.width
            store: view.store
            settings: view.context.settings
            panelModel: view.context.model
            coordinator: view.context.mediaCoordinator
            density: 1
            cardHeight: 132
            isSoloCard: false
            isSectionRevealed: view.context.isLiveSectionRevealEligible && (view.context.isPanelSettled || view.context.reduceMotion)
            suppressRevealMotion: view.context.forcesInstantLiveSectionReveal
            reduceMotion: view.context.reduceMotion
        }
    }
}
