pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The detail's snooze choices: the enabled options, then Custom (never "No due date"). Choosing a
// pill selects it and then applies it, also when it was already selected. Under Custom the date
// and time picker appears under the row, trailing-aligned, without composer focus.
Column {
    id: snooze
    required property QuickTaskStore store
    property var presets: []
    // The selected raw value; "" while none is selected.
    property string selection: ""
    property date customDate: new Date()
    property bool reduceMotion: false
    signal select(string preset)
    signal customDateEdited(date customDate)

    spacing: 8

    Row {
        id: pills
        width: snooze.width
        spacing: 6
        Repeater {
            model: snooze.presets
            delegate: QuickTaskDuePresetPill {
                required property string modelData
                objectName: "snoozePill_" + modelData
                width: (pills.width - pills.spacing * Math.max(0, snooze.presets.length - 1)) / Math.max(1, snooze.presets.length)
                title: modelData
                isSelected: modelData === snooze.selection
                reduceMotion: snooze.reduceMotion
                onClicked: snooze.select(modelData)
            }
        }
    }
    Item {
        width: snooze.width
        height: pickerLoader.active ? 30 : 0
        visible: height > 0
        IslandComponentHost {
            id: pickerLoader
            objectName: "snoozePickerLoader"
            anchors.right: parent.right
            active: snooze.selection === "Custom"
            opacity: active ? 1 : 0
            y: active ? 0 : -8
            Behavior on opacity { NumberAnimation { duration: snooze.reduceMotion ? 0 : 140; easing.type: Easing.OutCubic } }
            Behavior on y { NumberAnimation { duration: snooze.reduceMotion ? 0 : 140; easing.type: Easing.OutCubic } }
            sourceComponent: QuickTaskCustomDateTimePicker {
                objectName: "snoozeCustomPicker"
                store: snooze.store
                selection: snooze.customDate
                reduceMotion: snooze.reduceMotion
                onSelectionEdited: function(value) { snooze.customDateEdited(value) }
            }
        }
    }
}
