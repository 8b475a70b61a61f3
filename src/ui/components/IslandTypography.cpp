/*
 * Turns a font token into a QFont by passing its fields to IslandFonts.
 */
#include "IslandTypography.h"

#include "IslandFonts.h"

QFont IslandFontToken::font() const
{
    return IslandFonts::font(size, weight, monospaced);
}
