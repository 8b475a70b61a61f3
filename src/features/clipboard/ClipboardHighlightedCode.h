#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// Highlighted code as styled runs over plain text, for views that draw it run by run (never as
// HTML). The whole text uses the monospaced code font at `fontPointSize`, medium weight.
struct ClipboardHighlightedCode {
    static constexpr double fontPointSize = 12.5;

    struct Run {
        int start = 0;
        int length = 0;
        // Foreground colour with its alpha; none: the view's default.
        std::optional<QColor> color;
        bool italic = false;
        bool bold = false;
        bool underline = false;

        bool operator==(const Run&) const = default;
        bool sameStyle(const Run& other) const
        {
            return color == other.color && italic == other.italic && bold == other.bold && underline == other.underline;
        }
    };

    QString text;
    // Consecutive runs covering `text` from start to end; neighbours never share a style.
    QList<Run> runs;

    bool operator==(const ClipboardHighlightedCode&) const = default;

    // Appends text in a style, merging it into the last run when the style is the same.
    void append(const QString& piece, const Run& style);
};
