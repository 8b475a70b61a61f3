/*
 * Defines the island's palette: text and borders are white at falling opacities, fills are
 * translucent near-blacks.
 */
#include "IslandColor.h"

#include "IslandSystemColor.h"

using C = IslandSystemColor;

QColor IslandColor::textPrimary() { return C::whiteAt(0.96); }
QColor IslandColor::textSecondary() { return C::whiteAt(0.68); }
QColor IslandColor::textTertiary() { return C::whiteAt(0.50); }
QColor IslandColor::textPlaceholder() { return C::whiteAt(0.48); }
QColor IslandColor::border() { return C::whiteAt(0.09); }
QColor IslandColor::strongBorder() { return C::whiteAt(0.15); }
// Blue is slightly above red (0.047 against 0.035), giving a cool tint; 0.88 opacity lets a little
// of the background through.
QColor IslandColor::cardFill() { return C::withOpacity(C::srgb(0.035, 0.039, 0.047), 0.88); }
QColor IslandColor::elevatedFill() { return C::withOpacity(C::srgb(0.065, 0.071, 0.084), 0.74); }

QColor ClipboardCardSelectionStyle::accent() { return C::cyan(); }
QColor ClipboardCardSelectionStyle::ringColor() { return C::white(); }
