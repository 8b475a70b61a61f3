import QtQuick
import Kalvor

// A card's footer over the lower part of its preview, aligned to the card's bottom: the type and
// the age, the file name (files only), then the quick-copy badge and the source application's icon,
// over a darkening gradient (the scrim) that starts `topPadding` above the first row. Pictures get
// a stronger scrim, documents the strongest (ClipboardCardFooterScrimPolicy). Takes no clicks.
Item {
    id: footer
    required property ClipboardItemCardState cardState
    property clipboardCardFooter footer
    property string quickCopyLabel: ""
    property bool isSelected: false
    // The card's corner radius: the scrim's lower corners follow the card's.
    property real cornerRadius: 16

    readonly property bool document: footer.cardState !== null && footer.cardState.usesDocumentFooterScrim
    readonly property bool enhanced: footer.cardState !== null && footer.cardState.usesEnhancedFooterScrim
    readonly property bool hasFilename: footer.footer.hasFilename
    readonly property real controlSize: footer.footer.actionControlSize > 0 ? footer.footer.actionControlSize : 32
    // The rows and their padding, bottom-aligned; the scrim covers exactly that.
    readonly property real contentHeight: ClipboardItemCardPolicy.footerRequiredHeight(footer.hasFilename, footer.document, footer.enhanced)
    readonly property var scrimColors: ClipboardItemCardPolicy.footerScrimColors(footer.enhanced, footer.document)

    clip: true

    Rectangle {
        id: scrim
        objectName: "clipboardCardFooterScrim"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: footer.contentHeight
        radius: footer.cornerRadius
        antialiasing: true
        // Three or four colours, evenly spaced; a three-colour scrim repeats its last one at the end.
        gradient: Gradient {
            GradientStop { position: 0; color: footer.scrimColors[0] }
            GradientStop { position: footer.scrimColors.length > 3 ? 1 / 3 : 0.5; color: footer.scrimColors[1] }
            GradientStop { position: footer.scrimColors.length > 3 ? 2 / 3 : 1; color: footer.scrimColors[2] }
            GradientStop { position: 1; color: footer.scrimColors[footer.scrimColors.length - 1] }
        }
    }

    // The rows, bottom up: 10 pt of padding, the action row, the file name (0 high without one)
    // and the label row, 5 pt apart.
    Item {
        id: actionRow
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 10; rightMargin: 10; bottomMargin: 10 }
        height: footer.controlSize
        ClipboardCardQuickCopyBadge {
            objectName: "clipboardCardQuickCopyBadge"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            label: footer.quickCopyLabel
            controlSize: footer.controlSize
            fontSize: footer.footer.badgeFontSize > 0 ? footer.footer.badgeFontSize : 13.5
            isSelected: footer.isSelected
        }
        ClipboardCardSourceIcon {
            objectName: "clipboardCardSourceIcon"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            cardState: footer.cardState
            size: footer.controlSize
            isSelected: footer.isSelected
        }
    }
    IslandText {
        id: filenameRow
        objectName: "clipboardCardFilename"
        anchors { left: actionRow.left; right: actionRow.right; bottom: actionRow.top; bottomMargin: 5 }
        height: footer.hasFilename ? 14 : 0
        visible: footer.hasFilename
        text: footer.hasFilename ? footer.footer.filenameLabel : ""
        elide: Text.ElideMiddle
        verticalAlignment: Text.AlignVCenter
        color: IslandStyle.textSecondary
        font: IslandStyle.systemFont(11.5, Font.DemiBold)
    }
    // Type and age on one baseline; the age gives way first (it is cut).
    Item {
        id: labelRow
        anchors { left: actionRow.left; right: actionRow.right; bottom: filenameRow.top; bottomMargin: 5 }
        height: 16
        IslandText {
            id: typeLabel
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - 6)
            text: footer.footer.contentTypeLabel
            elide: Text.ElideRight
            color: IslandStyle.textSecondary
            font: IslandStyle.systemFont(12, Font.DemiBold)
        }
        IslandText {
            anchors.right: parent.right
            anchors.baseline: typeLabel.baseline
            width: Math.max(0, Math.min(implicitWidth, parent.width - typeLabel.width - 6))
            horizontalAlignment: Text.AlignRight
            text: footer.footer.relativeTimeLabel
            elide: Text.ElideRight
            color: IslandStyle.textTertiary
            font: IslandStyle.systemFont(11, Font.DemiBold)
        }
    }
}
