import QtQuick
import Kalvor

// The glass surface in its jewel chrome: a stronger accent border and an extra corner glow.
IslandGlassSurface {
    chromeStyle: "jewel"
    usesOverlaySelectionRing: false
}
