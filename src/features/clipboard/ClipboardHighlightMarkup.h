#pragma once

#include "ClipboardHighlightTheme.h"
#include "ClipboardHighlightedCode.h"

#include <QString>
#include <optional>

// Turns the highlighting engine's output into styled runs. Anything malformed means the output
// is not what we asked for, and it is rejected rather than guessed at. Nothing is ever rendered
// as HTML. `colorAlpha` multiplies every colour's alpha (the island dims code slightly).
struct ClipboardHighlightMarkup {
    // The engine's run records (ClipboardHighlightEngine::highlight): "t<n>:" and n characters of
    // text, "o<n>:" and n characters of a scope's class list, "c" closing the innermost scope.
    static std::optional<ClipboardHighlightedCode> parseRuns(const QString& runs, const ClipboardHighlightTheme& theme, double colorAlpha = 1.0);

    // highlight.js's HTML: a flat text with <span class="..."> elements and the five escaped
    // characters; another element, an unknown entity or an unbalanced span is refused.
    static std::optional<ClipboardHighlightedCode> parse(const QString& html, const ClipboardHighlightTheme& theme, double colorAlpha = 1.0);
};
