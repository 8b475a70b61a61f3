#pragma once

#include "ClipboardHighlightTheme.h"
#include "ClipboardHighlightedCode.h"

#include <QString>
#include <optional>

// Turns the highlighting engine's HTML into styled runs. The engine's output is a flat text with
// <span class="..."> elements and the five escaped characters; anything else (another element,
// an unknown entity, an unbalanced span) means the output is not what we asked for, and it is
// rejected rather than guessed at. Nothing is ever rendered as HTML.
struct ClipboardHighlightMarkup {
    // `colorAlpha` multiplies every colour's alpha (the island dims code slightly).
    static std::optional<ClipboardHighlightedCode> parse(const QString& html, const ClipboardHighlightTheme& theme, double colorAlpha = 1.0);
};
