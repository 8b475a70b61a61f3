import QtQuick
import Kalvor

// The background of every Live card: the jewel glass surface, its edge stroke drawn in full.
IslandJewelSurface {
    fadesEdgeStroke: false
}
