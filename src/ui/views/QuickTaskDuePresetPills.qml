pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The composer's row of six due presets in pill order ("20m", "1h", "2h", "Tomorrow", "No due
// date", "Custom"). Under Custom the date and time picker floats above the trailing end of the
// row. While the composer's focus is on the due row the selected pill is drawn keyboard-focused.
Item {
    id: row
    required property QuickTaskStore store
    // The chosen preset's raw value.
    property string selection: "No due date"
    property date customDate: new Date()
    property string composerFocus: "title"
    property bool reduceMotion: false
    readonly property var presets: ["20m", "1h", "2h", "Tomorrow", "No due date", "Custom"]
    readonly property bool showsPicker: selection === "Custom"
    // The floating picker's place, for a scrolling owner that keeps it in view.
    readonly property Item pickerArea: pickerLoader
    signal presetChosen(string preset)
    signal customDateEdited(date customDate)
    signal dateTimeFocusChange(string composerFocus)

    implicitHeight: 26

    Row {
        id: pills
        anchors.fill: parent
        spacing: 6
        Repeater {
            model: row.presets
            delegate: QuickTaskDuePresetPill {
                required property string modelData
                objectName: "duePresetPill_" + modelData
                width: (pills.width - pills.spacing * (row.presets.length - 1)) / row.presets.length
                title: modelData
                isSelected: modelData === row.selection
                isKeyboardFocused: row.composerFocus === "due" && modelData === row.selection
                reduceMotion: row.reduceMotion
                onClicked: row.presetChosen(modelData)
            }
        }
    }

    // Under Custom: the picker, top-trailing, 38 pt above the row.
    IslandComponentHost {
        id: pickerLoader
        objectName: "customPickerLoader"
        anchors.right: parent.right
        y: -38
        z: 20
        active: row.showsPicker || opacity > 0
        opacity: row.showsPicker ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: row.reduceMotion ? 0 : 140; easing.type: Easing.OutCubic }
        }
        sourceComponent: QuickTaskCustomDateTimePicker {
            objectName: "composerCustomPicker"
            store: row.store
            selection: row.customDate
            composerFocus: row.composerFocus
            reportsFocus: true
            reduceMotion: row.reduceMotion
            onSelectionEdited: function(value) { row.customDateEdited(value) }
            onFocusChange: function(focus) { row.dateTimeFocusChange(focus) }
        }
    }
}
