pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// One permission's card on the essentials step: the tile, the name, what it is for and its
// status, and while it is not granted the controls that ask for it. Everything is read from the
// session's row presentation, so the card follows the grants and the requests.
Rectangle {
    id: card
    required property PermissionsOnboardingSession session
    // "inputMonitoring" or "accessibility".
    required property string kind
    readonly property var row: card.kind === "inputMonitoring" ? card.session.inputMonitoringRow : card.session.accessibilityRow
    readonly property bool granted: card.row.granted === true

    implicitHeight: Math.max(content.implicitHeight, 40) + 24
    radius: 12
    color: IslandStyle.cardFill
    border.width: 1
    border.color: card.granted ? IslandStyle.withOpacity(IslandStyle.green, 0.28) : IslandStyle.border

    Accessible.role: Accessible.Grouping
    Accessible.name: card.row.accessibleLabel
    Accessible.description: card.row.subtitle

    Item {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        implicitHeight: Math.max(tile.height, texts.implicitHeight, actions.visible ? actions.implicitHeight : 0)

        Rectangle {
            id: tile
            objectName: "permissionTile"
            width: 40
            height: 40
            anchors.verticalCenter: parent.verticalCenter
            radius: 10
            color: card.granted ? IslandStyle.withOpacity(IslandStyle.green, 0.18) : IslandStyle.withOpacity(IslandStyle.cyan, 0.14)
            Accessible.ignored: true
            IslandSymbol {
                objectName: "permissionTileSymbol"
                anchors.centerIn: parent
                name: card.row.tileSymbol
                pointSize: 15
                color: card.granted ? IslandStyle.green : IslandStyle.cyan
            }
        }

        Column {
            id: texts
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: actions.visible ? actions.left : parent.right
            anchors.rightMargin: actions.visible ? 8 : 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            IslandText {
                text: card.row.title
                font: IslandStyle.font("bodySemibold")
                color: IslandStyle.textPrimary
            }
            IslandText {
                width: parent.width
                text: card.row.subtitle
                font: IslandStyle.font("caption")
                color: IslandStyle.textTertiary
                wrapMode: Text.WordWrap
                maximumLineCount: 4
            }
            IslandText {
                objectName: "permissionStatus"
                text: card.row.status
                font: IslandStyle.font("microSemibold")
                color: card.granted ? IslandStyle.withOpacity(IslandStyle.green, 0.9) : IslandStyle.textTertiary
            }
            IslandText {
                objectName: "waitsForInputMonitoringHint"
                visible: card.row.waitsForInputMonitoring === true
                width: parent.width
                text: "Enable Input Monitoring first"
                font: IslandStyle.font("micro")
                color: IslandStyle.textTertiary
                wrapMode: Text.WordWrap
                maximumLineCount: 3
            }
        }

        // The controls exist only while the permission waits (a granted card never makes them).
        IslandComponentHost {
            id: actions
            objectName: "permissionActions"
            active: card.row.showsActionColumn === true
            visible: actions.active
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: actionColumn
        }
    }

    Component {
        id: actionColumn
        Column {
            spacing: 6

            Rectangle {
                objectName: "inertEnablePill"
                visible: card.row.showsInertPill === true
                anchors.right: parent.right
                width: inertLabel.implicitWidth + 28
                height: inertLabel.implicitHeight + 12
                radius: height / 2
                color: IslandStyle.white(0.1)
                border.width: 1
                border.color: IslandStyle.white(0.16)
                Accessible.role: Accessible.Button
                Accessible.name: "Enable Accessibility"
                Accessible.description: "Enable Input Monitoring first"
                IslandText {
                    id: inertLabel
                    anchors.centerIn: parent
                    text: "Enable"
                    font: IslandStyle.systemFont(13, Font.DemiBold)
                    color: IslandStyle.textSecondary
                }
            }
            TCCUserGestureButton {
                objectName: card.row.enableAccessibleLabel
                visible: card.row.showsEnableButton === true
                anchors.right: parent.right
                title: "Enable"
                accessibleLabel: card.row.enableAccessibleLabel
                accessibleHint: card.row.enableHint
                clickAction: function() { card.session.enableKind(card.kind); }
            }
            DeferredActionButtonLink {
                objectName: "openSettingsLink"
                visible: card.row.showsSettingsLink === true
                anchors.right: parent.right
                title: "Open Settings"
                accessibleLabel: card.row.settingsLinkLabel
                action: function() { card.session.openSystemSettingsForKind(card.kind); }
            }
            IslandText {
                objectName: "notListedHint"
                visible: card.row.showsConfirmLink === true
                anchors.right: parent.right
                width: Math.min(160, implicitWidth)
                text: "If Kalvor isn’t listed, click + and add it, then turn it on"
                font: IslandStyle.font("micro")
                color: IslandStyle.textTertiary
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.WordWrap
                maximumLineCount: 4
            }
            DeferredActionButtonLink {
                objectName: "confirmEnabledLink"
                visible: card.row.showsConfirmLink === true
                anchors.right: parent.right
                title: "I’ve enabled Kalvor"
                accessibleHint: "Marks Input Monitoring as granted after you add Kalvor in Settings"
                action: function() { card.session.confirmInputMonitoringEnabled(); }
            }
        }
    }
}
