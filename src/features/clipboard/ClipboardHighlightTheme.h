#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QStringList>
#include <optional>

// A highlight.js theme read from its style sheet: which colour and font style each class of the
// engine's output gets. Only the rules the engine's markup can meet are kept (class selectors,
// compound like ".hljs-title.class_" or descendant like ".hljs-meta .hljs-string"); the rest of
// the sheet (element selectors, padding, backgrounds) is ignored.
struct ClipboardHighlightTheme {
    struct Style {
        std::optional<QColor> color;
        std::optional<bool> italic;
        std::optional<bool> bold;
        std::optional<bool> underline;
        bool operator==(const Style&) const = default;
    };
    struct ResolvedStyle {
        std::optional<QColor> color;
        bool italic = false;
        bool bold = false;
        bool underline = false;
        bool operator==(const ResolvedStyle&) const = default;
    };
    struct Rule {
        // Descendant chain, outermost first; each element is a compound of class names.
        QList<QStringList> selector;
        int specificity = 0;
        Style style;
        bool operator==(const Rule&) const = default;
    };

    // The ".hljs" rule: the colour of text outside every span.
    Style base;
    QList<Rule> rules;

    bool operator==(const ClipboardHighlightTheme&) const = default;

    // Nothing when the sheet has no usable rule at all.
    static std::optional<ClipboardHighlightTheme> parse(const QByteArray& css);
    // The style of text inside the given nest of spans (each entry the class list of one span,
    // outermost first); properties inherit from the enclosing spans and the base.
    ResolvedStyle resolve(const QList<QStringList>& spans) const;
};
