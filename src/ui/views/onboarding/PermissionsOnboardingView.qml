pragma ComponentBehavior: Bound
import QtQuick
import Kalvor

// The permissions setup page, 440 × 700: a header with the medallion and the step's headline,
// the step's content, and the footer's buttons. Everything shown is read from the session; the
// buttons call it. The page tells the session when the user finished and when the ready step
// came on screen (on a change only, never for the value present when the page is first shown).
Item {
    id: view
    objectName: "permissionsOnboardingView"
    required property PermissionsOnboardingSession session
    property bool reduceMotion: false
    // Drives the Alt row's pulse on the ready step; cleared and set again on a later turn at
    // every entry into ready.
    property bool readyPulse: false
    readonly property bool pulsing: view.readyPulse && !view.reduceMotion
    readonly property color pageTop: Qt.rgba(0.06, 0.07, 0.10, 1)
    readonly property color pageBottom: Qt.rgba(0.04, 0.045, 0.06, 1)

    width: 440
    height: 700

    Accessible.role: Accessible.Pane
    Accessible.name: view.session.windowTitle

    function startReadyPulse() {
        view.readyPulse = false;
        if (view.reduceMotion)
            return;
        readyPulseTurn.restart();
    }

    // Sets the pulse on a later turn of the event loop.
    Timer {
        id: readyPulseTurn
        interval: 0
        onTriggered: view.readyPulse = true
    }

    Connections {
        target: view.session
        function onIsFinishedChanged() {
            if (view.session.isFinished)
                view.session.notifyViewFinished();
        }
        function onStepChanged() {
            // Only on screen: a window being closed shows no fade.
            if (!view.reduceMotion && view.Window.window && view.Window.window.visible)
                headlineFade.restart();
            if (view.session.step === "ready") {
                view.startReadyPulse();
                view.session.notifyReadyAppeared();
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: view.pageTop }
            GradientStop { position: 1; color: view.pageBottom }
        }
    }
    // A press and drag on the empty page moves the window.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: {
            if (view.Window.window)
                view.Window.window.startSystemMove();
        }
    }

    Column {
        id: header
        anchors.top: parent.top
        anchors.topMargin: 36
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        spacing: 14

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            radius: 36
            color: IslandStyle.withOpacity(IslandStyle.cyan, 0.14)
            Accessible.ignored: true
            IslandSymbol {
                anchors.centerIn: parent
                name: "sparkles.rectangle.stack"
                pointSize: 28
                color: IslandStyle.cyan
            }
        }
        IslandText {
            id: headline
            objectName: "onboardingHeadline"
            width: parent.width
            text: view.session.headline
            font: IslandStyle.systemFont(24, Font.DemiBold)
            color: IslandStyle.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            Accessible.role: Accessible.Heading
            Accessible.name: headline.text
            NumberAnimation on opacity {
                id: headlineFade
                running: false
                from: 0
                to: 1
                duration: 220
                easing.type: Easing.InOutQuad
            }
        }
    }

    Item {
        id: stepContent
        anchors.top: header.bottom
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.bottom: footer.top
        anchors.bottomMargin: 18

        // Welcome, made only while it shows (a presentation from the tray opens on essentials).
        IslandComponentHost {
            width: parent.width
            fillsWidth: true
            active: view.session.step === "welcome"
            visible: active
            sourceComponent: welcomeComponent
        }
        Component {
            id: welcomeComponent
            Column {
                objectName: "welcomeContent"
                spacing: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: welcomeBody.text + " " + trustLine.text
                IslandText {
                    id: welcomeBody
                    width: parent.width
                    text: "Kalvor keeps clipboard history and tasks on this computer. A couple of permissions unlock the best shortcuts"
                    font: IslandStyle.font("body")
                    color: IslandStyle.textSecondary
                    wrapMode: Text.WordWrap
                    maximumLineCount: 6
                }
                Rectangle {
                    width: parent.width
                    height: trustRow.implicitHeight + 28
                    radius: 12
                    color: IslandStyle.elevatedFill
                    border.width: 1
                    border.color: IslandStyle.border
                    Row {
                        id: trustRow
                        anchors.fill: parent
                        anchors.margins: 14
                        spacing: 12
                        IslandSymbol {
                            name: "lock.shield"
                            pointSize: 16
                            color: IslandStyle.cyan
                            Accessible.ignored: true
                        }
                        IslandText {
                            id: trustLine
                            width: parent.width - 12 - 20
                            text: "Nothing leaves your computer unless you copy it there yourself"
                            font: IslandStyle.font("small")
                            color: IslandStyle.textSecondary
                            wrapMode: Text.WordWrap
                            maximumLineCount: 4
                        }
                    }
                }
            }
        }

        // Essentials.
        Column {
            objectName: "essentialsContent"
            visible: view.session.step === "essentials"
            width: parent.width
            spacing: 14
            IslandText {
                width: parent.width
                text: "Enable Input Monitoring first — the system may ask, or open Settings so you can turn Kalvor on. Then enable Accessibility the same way."
                font: IslandStyle.font("body")
                color: IslandStyle.textSecondary
                wrapMode: Text.WordWrap
                maximumLineCount: 6
            }
            Column {
                width: parent.width
                spacing: 10
                PermissionRow {
                    objectName: "inputMonitoringRow"
                    width: parent.width
                    session: view.session
                    kind: "inputMonitoring"
                }
                PermissionRow {
                    objectName: "accessibilityRow"
                    width: parent.width
                    session: view.session
                    kind: "accessibility"
                }
            }
            IslandText {
                width: parent.width
                topPadding: 4
                text: "Calendar, Mirror, and media controls can be connected later when you use them"
                font: IslandStyle.font("caption")
                color: IslandStyle.textTertiary
                wrapMode: Text.WordWrap
                maximumLineCount: 4
            }
            IslandText {
                objectName: "manualAddParagraph"
                visible: view.session.requestedKinds.length === 0
                width: parent.width
                text: "If Kalvor isn’t listed under Input Monitoring or Accessibility, click +, choose Kalvor, then turn it on. For Input Monitoring, tap I’ve enabled Kalvor after adding it. Accessibility may briefly reopen Kalvor so the grant can take effect."
                font: IslandStyle.font("caption")
                color: IslandStyle.textTertiary
                wrapMode: Text.WordWrap
                maximumLineCount: 8
            }
        }

        // Ready.
        Column {
            id: readyContent
            objectName: "readyContent"
            visible: view.session.step === "ready"
            width: parent.width
            spacing: 14
            IslandText {
                objectName: "readyBody"
                width: parent.width
                text: view.session.readyBody
                font: IslandStyle.font("body")
                color: IslandStyle.textSecondary
                wrapMode: Text.WordWrap
                maximumLineCount: 6
            }
            // At rest here; while it pulses, the pulse surface draws it over this place.
            OnboardingAltRow {
                id: altRowCard
                objectName: "altRow"
                width: parent.width
                Accessible.role: Accessible.StaticText
                Accessible.name: "Alt, Alt opens the island"
            }
            Rectangle {
                objectName: "periodRow"
                visible: view.session.inputMonitoringGranted
                width: parent.width
                height: periodRow.implicitHeight + 28
                radius: 12
                color: IslandStyle.elevatedFill
                border.width: 1
                border.color: IslandStyle.border
                Accessible.role: Accessible.StaticText
                Accessible.name: "Period key to learn the shortcuts"
                Row {
                    id: periodRow
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    PeriodKeyBadge {
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    IslandText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "to learn the shortcuts"
                        font: IslandStyle.font("body")
                        color: IslandStyle.textSecondary
                    }
                }
            }
            IslandText {
                objectName: "fallbackNote"
                visible: !view.session.inputMonitoringGranted
                width: parent.width
                text: "Fallback: Hyper+Space still toggles Kalvor without Input Monitoring"
                font: IslandStyle.font("caption")
                color: IslandStyle.textTertiary
                wrapMode: Text.WordWrap
                maximumLineCount: 3
            }
        }
    }

    Item {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.bottomMargin: 28
        height: Math.max(primary.implicitHeight, secondary.implicitHeight)

        DeferredActionButton {
            id: secondary
            objectName: "secondaryButton"
            visible: view.session.secondaryTitle.length > 0
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            title: view.session.secondaryTitle
            accessibleHint: "Skip setup and use Kalvor with current permissions"
            action: function() { view.session.skip(); }
        }
        TCCUserGestureButton {
            id: primary
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            title: view.session.primaryTitle
            accessibleLabel: view.session.primaryTitle
            accessibleHint: view.session.primaryHint
            clickAction: function() { view.session.continuePrimary(); }
        }
    }

    // While the Alt row pulses it is drawn in a small window of its own over its place, so a frame
    // of the pulse draws the row and not the whole page. Behind the row the window is cleared to the
    // page's colour there: over the row's height the page's gradient moves by less than one step of
    // a colour channel, and a clear costs a frame nothing where a gradient drawn again would cost a
    // full pass over the window.
    IslandChildSurface {
        id: pulseSurface
        objectName: "altRowPulseSurface"
        readonly property real middle: (pulseSurface.y + pulseSurface.height / 2) / view.height
        x: stepContent.x + readyContent.x + altRowCard.x
        y: stepContent.y + readyContent.y + altRowCard.y
        width: altRowCard.width
        height: altRowCard.height
        active: view.pulsing && readyContent.visible
        color: Qt.rgba(view.pageTop.r + (view.pageBottom.r - view.pageTop.r) * pulseSurface.middle,
                       view.pageTop.g + (view.pageBottom.g - view.pageTop.g) * pulseSurface.middle,
                       view.pageTop.b + (view.pageBottom.b - view.pageTop.b) * pulseSurface.middle, 1)
        delegate: Component {
            OnboardingAltRow {
                pulsing: true
                outlineInPieces: GraphicsInfo.api === GraphicsInfo.Software
                badgesAsLayers: GraphicsInfo.api === GraphicsInfo.Software
            }
        }
    }
}
