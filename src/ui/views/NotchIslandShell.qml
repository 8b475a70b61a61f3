pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Kalvor

// The island's visible body: the dark, notch-shaped surface its content sits in, with the fill,
// the tab atmosphere, the top shade and the jewel rim, clipped to the outline, plus the seals
// above the top edge and the teaser glow. Every value comes from the presentation; the shell
// keeps no state and starts no animation except the teaser glow's fade.
Item {
    id: shell
    required property NotchPanelPresentation presentation
    property real teaserPresentationOpacity: 1
    property bool reduceMotion: false
    default property alias content: slot.data

    // The outline the island window is cut to without a compositor.
    readonly property Item bodyItem: body
    readonly property real radius: presentation.bodyBottomRadius
    readonly property islandShellValues values: presentation.shell
    // Large still shapes are drawn as painted pictures under the software renderer, while the
    // shell's size rests (a picture is painted again at every new size).
    readonly property bool paintsPictures: GraphicsInfo.api === GraphicsInfo.Software
    // The fill fills the body, so its own watch of the size tells when the body rests.
    readonly property bool showsPictures: fill.paintsPicture

    Item {
        id: body
        objectName: "shellBody"
        x: (shell.width - width) / 2
        width: shell.presentation.bodyWidth
        height: shell.presentation.bodyHeight
        // Flattened into one layer only while it is see-through, so the whole shell fades as one
        // surface; an opaque shell is drawn directly. Never on the software scene graph: there
        // the layer switching off at the end of a fade left a frame drawing its freed picture
        // (a crash at a dismissal, seen after long fixture runs), and over the near-black shell
        // the parts fading one by one look the same.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software && shell.values.compositingEnabled && shell.opacity < 1
                       && width > 0 && height > 0

        IslandStillShape {
            id: fill
            anchors.fill: parent
            topRadius: shell.values.topCornerRadius
            bottomRadius: shell.radius
            opacity: shell.values.usesExternalLaunchFill ? 1 : shell.values.shellFillOpacity
            fillColor: shell.values.usesExternalLaunchFill ? IslandStyle.externalLaunchFill : "transparent"
            fillGradient: shell.values.usesExternalLaunchFill ? null : shellGradient
            LinearGradient {
                id: shellGradient
                x1: 0; y1: 0; x2: 0; y2: body.height
                GradientStop { position: 0.0; color: IslandStyle.shellFillGradient[0] }
                GradientStop { position: 0.5; color: IslandStyle.shellFillGradient[1] }
                GradientStop { position: 1.0; color: IslandStyle.shellFillGradient[2] }
            }
        }

        // The tab's atmosphere: two faint glows, masked by the outline. Under the software
        // renderer both are one picture, which that renderer redraws only where something over it
        // changes (see IslandStillShape).
        RadialGradient {
            id: leadingGlow
            centerX: 0; centerY: 0; focalX: 0; focalY: 0; centerRadius: 280
            GradientStop { position: 0; color: shell.presentation.panel.atmosphereLeadingColor }
            GradientStop { position: 1; color: "transparent" }
        }
        RadialGradient {
            id: trailingGlow
            centerX: body.width; centerY: body.height; focalX: body.width; focalY: body.height; centerRadius: 260
            GradientStop { position: 0; color: shell.presentation.panel.atmosphereTrailingColor }
            GradientStop { position: 1; color: "transparent" }
        }
        Shape {
            id: atmosphereShape
            objectName: "shellAtmosphere"
            anchors.fill: parent
            visible: shell.values.drawsAtmosphere && !shell.showsPictures
            opacity: shell.values.continuityAccentChromeOpacity * shell.values.shellFillOpacity
            readonly property string outline: visible ? IslandStyle.roundedPath(body.width, body.height, fill.topRadius, shell.radius) : ""
            ShapePath {
                strokeColor: "transparent"
                strokeWidth: -1
                fillGradient: leadingGlow
                PathSvg { path: atmosphereShape.outline }
            }
            ShapePath {
                strokeColor: "transparent"
                strokeWidth: -1
                fillGradient: trailingGlow
                PathSvg { path: atmosphereShape.outline }
            }
        }
        Repeater {
            model: shell.values.drawsAtmosphere && shell.paintsPictures ? 1 : 0
            delegate: IslandShapePicture {
                objectName: "shellAtmospherePicture"
                width: body.width
                height: body.height
                visible: shell.showsPictures
                opacity: shell.values.continuityAccentChromeOpacity * shell.values.shellFillOpacity
                topRadius: fill.topRadius
                bottomRadius: shell.radius
                fillGradient: leadingGlow
                overlayGradient: trailingGlow
            }
        }

        CompactPillNotchBridgeOverlay {
            anchors.fill: parent
            visible: shell.values.isTaskReminderShell && shell.presentation.compactPillNotchClearance > 0
            clearance: shell.presentation.compactPillNotchClearance
            shellWidth: body.width
            notchWidth: shell.presentation.notchExclusionWidth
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
                width: shell.values.isTaskReminderShell ? body.width : shell.width
                height: shell.values.isTaskReminderShell ? body.height : shell.height
            }
        }

        IslandTopCompressionShadow {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            isVisible: shell.values.drawsCompressionShadow && shell.values.compressionShadowOpacity > 0
            hasHardwareNotch: shell.presentation.hasHardwareNotch
        }

        // Geometry, rebuilt cheaply at every size while the shell grows; a painted picture under
        // the software renderer, which draws no custom geometry. Only the one drawn is made (a
        // hidden item would still be rebuilt at every size).
        Repeater {
            model: shell.paintsPictures ? 0 : 1
            delegate: NotchShellJewelRimStroke {
                objectName: "shellJewelRim"
                width: body.width
                height: body.height
                visible: shell.values.drawsJewelRim
                topRadius: fill.topRadius
                bottomRadius: shell.radius
                strength: shell.values.jewelRimStrength
                hasHardwareNotch: shell.presentation.hasHardwareNotch
            }
        }
        Repeater {
            model: shell.paintsPictures ? 1 : 0
            delegate: NotchShellJewelRim {
                objectName: "shellJewelRimPicture"
                width: body.width
                height: body.height
                visible: shell.values.drawsJewelRim
                topRadius: fill.topRadius
                bottomRadius: shell.radius
                strength: shell.values.jewelRimStrength
                hasHardwareNotch: shell.presentation.hasHardwareNotch
            }
        }

        // Made only while shown.
        Repeater {
            model: shell.values.drawsBloomSheen ? 1 : 0
            delegate: IslandBloomSheen {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                cornerRadius: shell.values.bloomSheenCornerRadius
            }
        }
    }

    // Seals above the top edge, outside the outline: the launch fill while the island grows on a
    // screen without a notch, the settled seal above the open island there.
    Rectangle {
        objectName: "shellTopEdgeFill"
        visible: shell.values.topEdgeFillName !== "none"
        x: body.x
        width: body.width
        height: shell.values.topEdgeFillHeight
        y: -height
        color: shell.values.topEdgeFillName === "launchFlush" ? IslandStyle.externalLaunchFill : IslandStyle.externalSettledTopSeal
    }

    Item {
        objectName: "teaserGlowHost"
        x: body.x - 24
        y: -24
        width: body.width + 48
        height: body.height + 48
        opacity: shell.teaserPresentationOpacity
        Behavior on opacity { IslandNumberAnimation { curve: IslandStyle.teaserGlowAnimation(shell.reduceMotion) } }
        // The glow exists only while the teaser shows.
        Repeater {
            model: shell.values.teaserGlowOpacity > 0 ? 1 : 0
            delegate: TeaserNotchGlow {
                objectName: "teaserGlow"
                anchors.fill: parent
                margin: 24
                cornerRadius: shell.radius
                intensity: shell.values.teaserGlowOpacity
            }
        }
    }
}
