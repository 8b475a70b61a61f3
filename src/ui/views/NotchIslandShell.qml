import QtQuick
import QtQuick.Shapes
import Kalvor

// The island's visible body: the dark, notch-shaped surface its content sits in, with the fill,
// the tab atmosphere, the top shade and the jewel rim, clipped to the outline, plus the seals
// above the top edge and the teaser glow. Every value comes from the presentation (`p`); the
// shell keeps no state and starts no animation except the teaser glow's fade.
Item {
    id: shell
    property var p: null
    property real teaserPresentationOpacity: 1
    property bool reduceMotion: false
    default property alias content: slot.data

    readonly property real radius: p ? (p.usesContinuityChrome ? p.maskBottomRadius : p.shellBottomRadius) : 0
    readonly property real bodyWidth: p ? p.bodyWidth : 0
    readonly property real bodyHeight: p ? p.bodyHeight : 0

    Item {
        id: body
        objectName: "shellBody"
        x: (shell.width - width) / 2
        width: shell.bodyWidth
        height: shell.bodyHeight
        // Flattened into one layer only while it is see-through, so the whole shell fades as one
        // surface; an opaque shell is drawn directly.
        layer.enabled: shell.p !== null && shell.p.compositingEnabled && shell.opacity < 1 && width > 0 && height > 0

        IslandRoundedShape {
            id: fill
            anchors.fill: parent
            topRadius: shell.p ? shell.p.shellTopRadius : 0
            bottomRadius: shell.radius
            opacity: shell.p && !shell.p.usesExternalLaunchFill ? shell.p.shellFillOpacity : 1
            fillColor: shell.p && shell.p.usesExternalLaunchFill ? IslandStyle.externalLaunchFill : "transparent"
            fillGradient: shell.p && shell.p.usesExternalLaunchFill ? null : shellGradient
            LinearGradient {
                id: shellGradient
                x1: 0; y1: 0; x2: 0; y2: body.height
                GradientStop { position: 0.0; color: IslandStyle.shellFillGradient[0] }
                GradientStop { position: 0.5; color: IslandStyle.shellFillGradient[1] }
                GradientStop { position: 1.0; color: IslandStyle.shellFillGradient[2] }
            }
        }

        // The tab's atmosphere: two faint glows, masked by the outline.
        Shape {
            id: atmosphereShape
            objectName: "shellAtmosphere"
            anchors.fill: parent
            visible: shell.p !== null && shell.p.drawsAtmosphere
            opacity: shell.p ? shell.p.continuityAccentChromeOpacity * shell.p.shellFillOpacity : 0
            readonly property string outline: visible ? IslandStyle.roundedPath(body.width, body.height, fill.topRadius, shell.radius) : ""
            ShapePath {
                strokeColor: "transparent"
                strokeWidth: -1
                fillGradient: RadialGradient {
                    centerX: 0; centerY: 0; focalX: 0; focalY: 0; centerRadius: 280
                    GradientStop { position: 0; color: shell.p ? shell.p.atmosphereLeadingColor : "transparent" }
                    GradientStop { position: 1; color: "transparent" }
                }
                PathSvg { path: atmosphereShape.outline }
            }
            ShapePath {
                strokeColor: "transparent"
                strokeWidth: -1
                fillGradient: RadialGradient {
                    centerX: body.width; centerY: body.height; focalX: body.width; focalY: body.height; centerRadius: 260
                    GradientStop { position: 0; color: shell.p ? shell.p.atmosphereTrailingColor : "transparent" }
                    GradientStop { position: 1; color: "transparent" }
                }
                PathSvg { path: atmosphereShape.outline }
            }
        }

        CompactPillNotchBridgeOverlay {
            anchors.fill: parent
            visible: shell.p !== null && shell.p.isTaskReminderShell && shell.p.compactPillNotchClearance > 0
            clearance: shell.p ? shell.p.compactPillNotchClearance : 0
            shellWidth: body.width
            notchWidth: shell.p ? shell.p.notchExclusionWidth : 0
        }

        // The content, laid out at the shell's full size and clipped to the current outline.
        Item {
            id: clipper
            anchors.fill: parent
            clip: true
            Item {
                id: slot
                objectName: "shellContentSlot"
                x: (body.width - width) / 2
                width: shell.p && shell.p.isTaskReminderShell ? body.width : shell.width
                height: shell.p && shell.p.isTaskReminderShell ? body.height : shell.height
            }
        }

        IslandTopCompressionShadow {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            isVisible: shell.p !== null && shell.p.drawsCompressionShadow && shell.p.compressionShadowOpacity > 0
            hasHardwareNotch: shell.p ? shell.p.hasHardwareNotch : false
        }

        NotchShellJewelRim {
            objectName: "shellJewelRim"
            anchors.fill: parent
            visible: shell.p !== null && shell.p.drawsJewelRim
            topRadius: fill.topRadius
            bottomRadius: shell.radius
            strength: shell.p ? shell.p.jewelRimStrength : 0
            hasHardwareNotch: shell.p ? shell.p.hasHardwareNotch : false
        }

        Loader {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            active: shell.p !== null && shell.p.drawsBloomSheen
            sourceComponent: IslandBloomSheen { cornerRadius: shell.p ? shell.p.bloomSheenCornerRadius : 10 }
        }
    }

    // Seals above the top edge, outside the outline: the launch fill while the island grows on a
    // screen without a notch, the settled seal above the open island there.
    Rectangle {
        objectName: "shellTopEdgeFill"
        visible: shell.p !== null && shell.p.topEdgeFill !== "none"
        x: body.x
        width: body.width
        height: shell.p ? shell.p.topEdgeFillHeight : 0
        y: -height
        color: shell.p && shell.p.topEdgeFill === "launchFlush" ? IslandStyle.externalLaunchFill : IslandStyle.externalSettledTopSeal
    }

    Loader {
        objectName: "teaserGlowLoader"
        active: shell.p !== null && shell.p.teaserGlowOpacity > 0
        x: body.x - 24
        y: -24
        width: body.width + 48
        height: body.height + 48
        opacity: shell.teaserPresentationOpacity
        Behavior on opacity { IslandNumberAnimation { curve: IslandStyle.teaserGlowAnimation(shell.reduceMotion) } }
        sourceComponent: TeaserNotchGlow {
            objectName: "teaserGlow"
            margin: 24
            cornerRadius: shell.radius
            intensity: shell.p ? shell.p.teaserGlowOpacity : 0
        }
    }
}
