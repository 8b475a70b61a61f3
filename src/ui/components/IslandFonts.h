#pragma once

#include <QFont>
#include <QString>

// The island draws every text in one bundled sans-serif family (Inter) and every monospaced text
// in one bundled monospaced family (JetBrains Mono), installed from Debian's font packages, so the
// island looks the same on every desktop whatever its own font settings are.
struct IslandFonts {
    static QString systemFamily();
    static QString monospacedFamily();

    // Loads both families from their Debian paths when fontconfig does not already know them and
    // makes the sans-serif family the application font, so text measured in C++ (pill sizing)
    // uses the same metrics as the text drawn in the island. Safe to call repeatedly.
    static void ensureLoaded();

    // A font of the island's family at `pixelSize` logical pixels (the island's points) and
    // `weight` (QFont::Weight values).
    static QFont font(double pixelSize, int weight, bool monospaced = false);
};
