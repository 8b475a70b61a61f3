#pragma once

#include <QColor>

// The island's named colours. One fixed sRGB table (documented in docs/island-style.md) so the
// island has the same hues on every desktop, whatever the theme says.
struct IslandSystemColor {
    static QColor cyan();
    static QColor mint();
    static QColor green();
    static QColor orange();
    static QColor blue();
    // The Delete accent and the dust edge; quiet secondary chrome.
    static QColor red();
    static QColor gray();
    static QColor black();
    static QColor white();
    static QColor clear();

    // `color` with its alpha multiplied by `opacity` (clamped to 0…1).
    static QColor withOpacity(const QColor& color, double opacity);
    // Opaque sRGB from 0…1 components.
    static QColor srgb(double red, double green, double blue);
    static QColor whiteAt(double opacity) { return withOpacity(white(), opacity); }
    static QColor blackAt(double opacity) { return withOpacity(black(), opacity); }
};
