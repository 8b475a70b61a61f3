pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The Live tab: the current or next calendar event with its join link, and the playing track
// with its controls. The reveal in stages, the urgent tasks and the full now-playing card are
// still to come; this shows what the Live store holds, as it changes.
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
        Rectangle {
            id: media
            objectName: "liveMediaSection"
            width: parent.width
            height: 64
            radius: 14
            color: IslandStyle.white(0.045)
            border.width: 1
            border.color: IslandStyle.white(0.06)
            readonly property bool hasTrack: view.store !== null && view.store.hasNowPlayingState
            IslandSymbol {
                id: mediaSymbol
                anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                name: "waveform.path"
                pointSize: 16
                width: 20; height: 20
                color: view.store !== null && view.store.nowPlayingIsPlaying ? IslandStyle.cyan : IslandStyle.white(0.6)
            }
            Column {
                anchors { left: mediaSymbol.right; leftMargin: 12; right: controls.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 2
                IslandText {
                    objectName: "liveMediaTitle"
                    width: parent.width
                    elide: Text.ElideRight
                    text: media.hasTrack ? view.store.nowPlayingTitle
                        : (view.store !== null && view.store.mediaErrorText.length > 0 ? view.store.mediaErrorText
                                                                                      : "No media playing right now")
                    font: IslandStyle.font("bodySemibold")
                    color: IslandStyle.white(0.92)
                }
                IslandText {
                    width: parent.width
                    elide: Text.ElideRight
                    visible: media.hasTrack
                    text: visible ? view.store.nowPlayingArtist : ""
                    font: IslandStyle.font("caption")
                    color: IslandStyle.white(0.6)
                }
            }
            Row {
                id: controls
                anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                spacing: 6
                visible: parent.hasTrack && view.context.mediaCoordinator !== null
                width: visible ? implicitWidth : 0
                Repeater {
                    model: [0, 1, 2]
                    // 0 previous, 1 play/pause, 2 next.
                    delegate: IslandPillButton {
                        required property int modelData
                        objectName: "liveMediaCommand" + modelData
                        width: 38
                        text: modelData === 0 ? "◀◀" : modelData === 1 ? "▶❚❚" : "▶▶"
                        onClicked: view.context.mediaCoordinator.performPlaybackCommand(modelData)
                    }
                }
            }
        }
    }
}
