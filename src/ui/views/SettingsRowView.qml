pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Fusion as Fusion
import Kalvor

// One row of a settings pane, drawn for its kind: caption, section header, switch (plain or
// guarded), key picker, slider, action, snooze presets, read-only value, disclosure, conflict
// card, footnote or the About header. Window style: the desktop's palette and Fusion controls.
// Island style: the island's tokens and controls it draws itself. Nothing here takes keyboard
// focus; every change goes to the split model.
Item {
    id: row
    required property SettingsSplitModel splitModel
    required property SystemPalette systemPalette
    property bool reduceMotion: false
    required property int index
    required property string kind
    required property string key
    required property string title
    required property string subtitle
    required property bool rowEnabled
    required property bool isOn
    required property string blockedMessage
    required property bool showsBlockedMessage
    required property string prefix
    required property var options
    required property var optionLabels
    required property var unavailable
    required property string selection
    required property string selectionLabel
    required property double value
    required property double minimum
    required property double maximum
    required property string valueText
    required property string buttonTitle
    required property string symbol
    required property string iconTint
    required property bool iconProminent
    required property bool nested

    readonly property bool island: splitModel.island
    readonly property color primary: island ? IslandStyle.textPrimary : row.systemPalette.windowText
    readonly property color secondary: island ? IslandStyle.textSecondary : IslandStyle.withOpacity(row.systemPalette.windowText, 0.62)
    readonly property color accent: island ? IslandStyle.cyan : row.systemPalette.highlight
    readonly property bool plated: kind === "toggle" || kind === "guarded" || kind === "picker" || kind === "slider"
                                   || kind === "action" || kind === "snooze" || kind === "readonly" || kind === "disclosure"

    objectName: "settingsRow_" + (key !== "" ? key : title)
    height: content.height + (plated ? 18 : 0)
    opacity: rowEnabled ? 1 : 0.5

    function titleFont(): font { return island ? IslandStyle.font("bodySemibold") : Qt.font({ pointSize: 10, weight: Font.DemiBold }) }
    function captionFont(): font { return island ? IslandStyle.font("caption") : Qt.font({ pointSize: 8, weight: Font.Medium }) }

    // The plate behind a row; in the island it lights up while hovered.
    Rectangle {
        id: plate
        anchors.fill: parent
        anchors.leftMargin: row.nested ? 14 : 0
        visible: row.plated
        radius: 9
        color: row.island ? (hover.containsMouse ? IslandStyle.white(0.08) : IslandStyle.white(0.045))
                          : IslandStyle.withOpacity(row.systemPalette.windowText, 0.045)
        border.width: 1
        border.color: row.island ? (hover.containsMouse ? IslandStyle.withOpacity(IslandStyle.cyan, 0.35) : IslandStyle.border)
                                 : IslandStyle.withOpacity(row.systemPalette.windowText, 0.08)
        Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Rectangle {
            // The leading cyan tint of the hovered island plate.
            anchors.fill: parent
            radius: parent.radius
            visible: row.island
            opacity: hover.containsMouse ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: IslandStyle.withOpacity(IslandStyle.cyan, 0.10) }
                GradientStop { position: 0.6; color: "transparent" }
            }
        }
    }
    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    Item {
        id: content
        x: (row.plated ? 12 : 0) + (row.nested ? 14 : 0)
        y: row.plated ? 9 : 0
        width: row.width - x - (row.plated ? 12 : 0)
        height: loader.implicitHeight
        IslandComponentHost {
            id: loader
            width: parent.width
            fillsWidth: true
            sourceComponent: {
                switch (row.kind) {
                case "caption": return captionRow
                case "footnote": return captionRow
                case "header": return headerRow
                case "toggle": return toggleRow
                case "guarded": return toggleRow
                case "disclosure": return toggleRow
                case "picker": return pickerRow
                case "readonly": return pickerRow
                case "slider": return sliderRow
                case "action": return actionRow
                case "snooze": return snoozeRow
                case "resolve": return resolveRow
                case "aboutHeader": return aboutRow
                }
                return captionRow
            }
        }
    }

    // Title and subtitle, with the warning line of a refused change.
    component Labels: Column {
        spacing: 2
        property real reservedWidth: 0
        width: parent ? parent.width - reservedWidth : 0
        Text {
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: row.titleFont()
            color: row.primary
        }
        Text {
            width: parent.width
            visible: row.subtitle !== ""
            text: row.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: row.captionFont()
            color: row.secondary
        }
        Text {
            objectName: "blockedMessage"
            width: parent.width
            visible: row.showsBlockedMessage && row.blockedMessage !== ""
            text: row.blockedMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: row.captionFont()
            color: IslandStyle.orange
        }
    }

    // The island's own switch.
    component IslandSwitch: Rectangle {
        id: islandSwitch
        property bool checked: false
        signal toggled(bool wanted)
        width: 34; height: 20; radius: 10
        color: checked ? IslandStyle.withOpacity(IslandStyle.cyan, 0.85) : IslandStyle.white(0.14)
        border.width: 1
        border.color: IslandStyle.border
        Behavior on color { ColorAnimation { duration: 160 } }
        Rectangle {
            width: 16; height: 16; radius: 8
            y: 2
            x: islandSwitch.checked ? parent.width - width - 2 : 2
            color: "white"
            Behavior on x { NumberAnimation { duration: row.reduceMotion ? 0 : 160; easing.type: Easing.OutCubic } }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: islandSwitch.toggled(!islandSwitch.checked)
        }
    }

    component IslandButton: Rectangle {
        id: islandButton
        property string text: ""
        signal clicked()
        implicitWidth: buttonLabel.implicitWidth + 20
        implicitHeight: 24
        radius: 12
        color: buttonArea.containsMouse ? IslandStyle.white(0.16) : IslandStyle.white(0.10)
        border.width: 1
        border.color: IslandStyle.border
        Text {
            id: buttonLabel
            anchors.centerIn: parent
            text: islandButton.text
            textFormat: Text.PlainText
            font: IslandStyle.font("smallSemibold")
            color: IslandStyle.textPrimary
        }
        MouseArea {
            id: buttonArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: islandButton.clicked()
        }
    }

    Component {
        id: captionRow
        Text {
            text: row.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            leftPadding: 2
            font: row.captionFont()
            color: row.island ? IslandStyle.textTertiary : row.secondary
            Accessible.name: row.kind === "footnote" ? "Other permissions" : row.title
            Accessible.description: row.kind === "footnote" ? row.title : ""
        }
    }
    Component {
        id: headerRow
        Text {
            text: row.title
            textFormat: Text.PlainText
            topPadding: 4
            font: row.island ? IslandStyle.font("captionSemibold") : Qt.font({ pointSize: 9, weight: Font.DemiBold })
            color: row.secondary
            Accessible.role: Accessible.Heading
            Accessible.name: row.title
        }
    }
    Component {
        id: toggleRow
        Item {
            implicitHeight: Math.max(labels.implicitHeight, 22)
            Labels { id: labels; reservedWidth: 56 }
            IslandComponentHost {
                anchors.right: parent.right
                anchors.top: parent.top
                sourceComponent: row.kind === "disclosure" ? chevron : (row.island ? islandToggle : windowToggle)
            }
            Accessible.role: Accessible.CheckBox
            Accessible.name: row.title
            Accessible.description: row.subtitle
            Accessible.checked: row.isOn
        }
    }
    Component {
        id: windowToggle
        Fusion.Switch {
            objectName: "settingSwitch"
            focusPolicy: Qt.NoFocus
            enabled: row.rowEnabled
            checked: row.isOn
            onToggled: {
                row.splitModel.setToggle(row.index, checked)
                checked = Qt.binding(() => row.isOn)
            }
        }
    }
    Component {
        id: islandToggle
        IslandSwitch {
            objectName: "settingSwitch"
            enabled: row.rowEnabled
            checked: row.isOn
            onToggled: wanted => row.splitModel.setToggle(row.index, wanted)
        }
    }
    Component {
        id: chevron
        IslandSymbol {
            name: "chevron.right"
            pointSize: 12
            color: row.secondary
            rotation: row.isOn ? 90 : 0
            Behavior on rotation { NumberAnimation { duration: row.reduceMotion ? 0 : 180; easing.type: Easing.OutCubic } }
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                onClicked: row.splitModel.act(row.index)
            }
        }
    }
    Component {
        id: pickerRow
        Item {
            implicitHeight: Math.max(pickerLabels.implicitHeight, 24)
            Labels { id: pickerLabels; reservedWidth: capsule.width + 12 }
            Rectangle {
                id: capsule
                objectName: "settingPickerCapsule"
                anchors.right: parent.right
                anchors.top: parent.top
                width: Math.min(capsuleText.implicitWidth + (row.kind === "picker" ? 34 : 20), row.width * 0.5)
                height: 24
                radius: 12
                color: row.island ? (capsuleArea.containsMouse ? IslandStyle.white(0.14) : IslandStyle.white(0.08))
                                  : (capsuleArea.containsMouse ? IslandStyle.withOpacity(row.systemPalette.windowText, 0.10)
                                                               : IslandStyle.withOpacity(row.systemPalette.windowText, 0.05))
                border.width: 1
                border.color: row.island ? IslandStyle.border : IslandStyle.withOpacity(row.systemPalette.windowText, 0.14)
                Accessible.role: Accessible.ComboBox
                Accessible.name: row.title
                Accessible.description: row.selectionLabel
                Text {
                    id: capsuleText
                    x: 10
                    width: parent.width - (row.kind === "picker" ? 30 : 20)
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.prefix + row.selectionLabel
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: row.island ? IslandStyle.font("smallSemibold") : Qt.font({ pointSize: 9, weight: Font.Medium })
                    color: row.primary
                }
                IslandSymbol {
                    visible: row.kind === "picker"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.up.chevron.down"
                    pointSize: 9
                    color: row.secondary
                }
                MouseArea {
                    id: capsuleArea
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: row.kind === "picker" && row.rowEnabled
                    onClicked: menu.open(row.options, row.optionLabels, row.unavailable, row.selection)
                }
                SettingsOptionMenu {
                    id: menu
                    onChosen: option => row.splitModel.choose(row.index, option)
                }
            }
        }
    }
    Component {
        id: sliderRow
        Column {
            spacing: 6
            Item {
                width: parent.width
                height: sliderTitle.implicitHeight
                Text {
                    id: sliderTitle
                    text: row.title
                    textFormat: Text.PlainText
                    font: row.titleFont()
                    color: row.primary
                }
                Text {
                    anchors.right: parent.right
                    text: row.valueText
                    textFormat: Text.PlainText
                    font: row.island ? IslandStyle.font("smallSemibold") : Qt.font({ pointSize: 9, weight: Font.Medium })
                    color: row.secondary
                }
            }
            Fusion.Slider {
                objectName: "settingSlider"
                width: parent.width
                focusPolicy: Qt.NoFocus
                from: row.minimum
                to: row.maximum
                stepSize: 1
                value: row.value
                onMoved: row.splitModel.slide(row.index, value)
                Accessible.name: row.title
                Accessible.description: row.valueText
            }
        }
    }
    Component {
        id: actionRow
        Item {
            implicitHeight: Math.max(actionLabels.implicitHeight, 24)
            IslandSymbol {
                id: actionIcon
                visible: row.symbol !== ""
                anchors.top: parent.top
                anchors.topMargin: 1
                name: row.symbol
                pointSize: row.iconProminent ? 16 : 12
                color: row.iconTint === "green" ? IslandStyle.green : row.iconTint === "orange" ? IslandStyle.orange : row.accent
            }
            Labels {
                id: actionLabels
                x: actionIcon.visible ? actionIcon.width + 10 : 0
                reservedWidth: x + actionButton.width + 12
            }
            IslandComponentHost {
                id: actionButton
                anchors.right: parent.right
                anchors.top: parent.top
                sourceComponent: row.island ? islandActionButton : windowActionButton
            }
        }
    }
    Component {
        id: windowActionButton
        Fusion.Button {
            objectName: "settingActionButton"
            focusPolicy: Qt.NoFocus
            text: row.buttonTitle
            onClicked: row.splitModel.act(row.index)
            Accessible.name: row.buttonTitle + " " + row.title
        }
    }
    Component {
        id: islandActionButton
        IslandButton {
            objectName: "settingActionButton"
            text: row.buttonTitle
            onClicked: row.splitModel.act(row.index)
        }
    }
    Component {
        id: snoozeRow
        Column {
            spacing: 8
            Text {
                text: "Presets"
                textFormat: Text.PlainText
                font: row.titleFont()
                color: row.primary
            }
            Text {
                width: parent.width
                text: "Choose which snooze options appear in Live and Tasks"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: row.captionFont()
                color: row.secondary
            }
            Row {
                spacing: 6
                Repeater {
                    model: row.options
                    delegate: Rectangle {
                        id: chip
                        required property string modelData
                        readonly property bool presetOn: row.unavailable.indexOf(modelData) < 0
                        objectName: "snoozeChip_" + modelData
                        width: chipText.implicitWidth + 20
                        height: 24
                        radius: 12
                        color: chip.presetOn ? IslandStyle.withOpacity(row.accent, 0.22) : (row.island ? IslandStyle.white(0.06) : IslandStyle.withOpacity(row.systemPalette.windowText, 0.05))
                        border.width: 1
                        border.color: chip.presetOn ? IslandStyle.withOpacity(row.accent, 0.55) : (row.island ? IslandStyle.border : IslandStyle.withOpacity(row.systemPalette.windowText, 0.14))
                        opacity: chip.presetOn ? 1 : 0.6
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: "Snooze preset " + modelData
                        Accessible.checked: chip.presetOn
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: chip.modelData
                            textFormat: Text.PlainText
                            font: row.island ? IslandStyle.font("smallSemibold") : Qt.font({ pointSize: 9, weight: Font.Medium })
                            color: row.primary
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: row.splitModel.toggleSnoozePreset(chip.modelData, !chip.presetOn)
                        }
                    }
                }
            }
            Text {
                objectName: "blockedMessage"
                width: parent.width
                visible: row.showsBlockedMessage
                text: row.blockedMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: row.captionFont()
                color: IslandStyle.orange
            }
        }
    }
    Component {
        id: resolveRow
        Rectangle {
            implicitHeight: resolveColumn.implicitHeight + 20
            radius: 10
            color: Qt.rgba(1, 0.27, 0.23, 0.10)
            border.width: 1
            border.color: Qt.rgba(1, 0.27, 0.23, 0.45)
            Column {
                id: resolveColumn
                x: 12; y: 10
                width: parent.width - 24
                spacing: 6
                Text {
                    text: row.options.length === 1 ? "1 shortcut conflict" : row.options.length + " shortcut conflicts"
                    textFormat: Text.PlainText
                    font: row.titleFont()
                    color: row.primary
                }
                Repeater {
                    model: row.options
                    delegate: Text {
                        required property string modelData
                        width: resolveColumn.width
                        text: modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: row.captionFont()
                        color: row.secondary
                    }
                }
                Row {
                    spacing: 8
                    Fusion.Button {
                        text: "Fix for me"
                        enabled: row.rowEnabled
                        onClicked: row.splitModel.autoFixConflicts()
                    }
                    Fusion.Button {
                        text: "Review"
                        onClicked: row.splitModel.setShortcutCustomizationShown(true)
                    }
                }
            }
        }
    }
    Component {
        id: aboutRow
        Row {
            spacing: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: "Kalvor. " + row.subtitle
            IslandApplicationIcon {
                objectName: "aboutApplicationIcon"
                width: 56; height: 56
                visible: available
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    text: row.title
                    textFormat: Text.PlainText
                    font: row.island ? IslandStyle.font("title") : Qt.font({ pointSize: 14, weight: Font.DemiBold })
                    color: row.primary
                }
                Text {
                    text: row.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: row.captionFont()
                    color: row.secondary
                }
            }
        }
    }
}
