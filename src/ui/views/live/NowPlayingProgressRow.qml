import QtQuick
import Kalvor

// The track's progress: a capsule bar with a thumb, the elapsed time and (in the footer) the
// length. The fill's width is whole points. It moves linearly between the card's half-second
// ticks when a tick moves it by two points or more; a one-point move (a track of a few minutes or
// longer) is taken in one step, which looks the same and leaves the window undrawn between ticks
// (animated, each such point would redraw the window 30 times).
Item {
    id: row
    property bool compact: false
    property real progress: 0
    property string elapsedText: "0:00"
    property string durationText: ""
    property bool reduceMotion: false
    readonly property real barHeight: compact ? 5 : 4
    readonly property real thumbSize: compact ? 7 : 8

    IslandText {
        id: elapsed
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        visible: !row.compact
        text: row.elapsedText
        font: IslandStyle.font("monoMicro")
        color: IslandStyle.textTertiary
    }
    Item {
        id: track
        anchors {
            left: row.compact ? parent.left : elapsed.right; leftMargin: row.compact ? 0 : 8
            right: row.compact ? compactLabel.left : total.left; rightMargin: row.compact ? 5 : 8
            verticalCenter: parent.verticalCenter
        }
        height: row.thumbSize
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: row.barHeight
            radius: height / 2
            color: IslandStyle.white(0.12)
        }
        Rectangle {
            id: fill
            objectName: "nowPlayingProgressFill"
            // Whole points: a tick that moves the fill by less than a point leaves the window undrawn.
            readonly property real targetWidth: Math.round(Math.max(0, Math.min(1, row.progress)) * parent.width)
            anchors.verticalCenter: parent.verticalCenter
            height: row.barHeight
            radius: height / 2
            color: IslandStyle.white(0.78)
            Component.onCompleted: fill.width = fill.targetWidth
            onTargetWidthChanged: {
                fillMotion.stop()
                if (Math.abs(fill.targetWidth - fill.width) >= 2) {
                    fillMotion.to = fill.targetWidth
                    fillMotion.start()
                } else {
                    fill.width = fill.targetWidth
                }
            }
            NumberAnimation { id: fillMotion; target: fill; property: "width"; duration: 500; easing.type: Easing.Linear }
        }
        Rectangle {
            x: Math.max(0, Math.min(parent.width - width, fill.width - width / 2))
            anchors.verticalCenter: parent.verticalCenter
            width: row.thumbSize
            height: row.thumbSize
            radius: width / 2
            color: IslandStyle.white(0.95)
        }
    }
    IslandText {
        id: total
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        visible: !row.compact
        text: row.durationText
        font: IslandStyle.font("monoMicro")
        color: IslandStyle.textTertiary
    }
    IslandText {
        id: compactLabel
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        visible: row.compact
        width: row.compact ? implicitWidth : 0
        text: row.elapsedText
        font: IslandStyle.font("monoMicro")
        color: IslandStyle.textTertiary
    }
}
