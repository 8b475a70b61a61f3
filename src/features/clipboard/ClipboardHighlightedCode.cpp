/*
 * Grows the text and its runs together, so the runs stay without gaps and equal neighbouring
 * styles share one run.
 */
#include "ClipboardHighlightedCode.h"

void ClipboardHighlightedCode::append(const QString& piece, const Run& style)
{
    if (piece.isEmpty())
        return;
    if (!runs.isEmpty() && runs.last().sameStyle(style)) {
        runs.last().length += int(piece.size());
    } else {
        Run run = style;
        run.start = int(text.size());
        run.length = int(piece.size());
        runs.append(run);
    }
    text += piece;
}
