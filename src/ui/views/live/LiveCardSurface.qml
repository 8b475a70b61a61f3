import QtQuick
import Kalvor

// The background of the Live cards and calendar tiles: the jewel surface with the given accent
// and flags, its edge-stroke fade off. Takes no input.
IslandJewelSurface {
    fadesEdgeStroke: false
    enabled: false
}
