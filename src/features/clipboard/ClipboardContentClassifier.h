#pragma once

#include "ClipboardClassification.h"

#include <QString>
#include <QStringList>
#include <optional>

// Decides from the text alone (helped by the content type) whether a copied text is prose or
// code, and which language: keyword counts at line starts, a few regular expressions and small
// additive scores. Every expression is compiled once for the process; the classifier is safe
// to call from any thread.
struct ClipboardContentClassifier {
    static ClipboardClassification classify(const QString& text, ClipboardItem::Kind kind, const std::optional<QString>& contentUTI);
    // Writes a classification into a clip: code always gets a language (Unknown when none).
    static void apply(const ClipboardClassification& classification, ClipboardItem& item);

    // The steps, each on the already trimmed text; public so they can be checked one by one.
    enum class KeywordList { General,
                             SwiftStructure,
                             PythonStructure,
                             Sql,
                             Strong,
                             PythonTie,
                             SwiftTie,
                             Binding,
                             Import };
    static int lineStartKeywordCount(const QString& text, KeywordList list = KeywordList::General);
    static bool looksLikeProse(const QString& text);
    static bool looksLikeBulletList(const QString& text);
    static bool looksLikeJSON(const QString& text);
    static bool looksLikeMarkup(const QString& text);
    static bool looksLikeSwiftStructure(const QString& text);
    static bool hasStrongCodeSignal(const QString& text);
    static int pythonSignalScore(const QString& text);
    static int swiftSignalScore(const QString& text);
    static int heuristicScore(const QString& text);
    static std::optional<ClipboardCodeLanguage> languageFromShebang(const QString& text);
    static std::optional<ClipboardCodeLanguage> inferredLanguage(const QString& text);
    static ClipboardCodeLanguage tieBrokenLanguage(const QString& text);

    // Lines split at line feeds, empty lines kept; a carriage return before a line feed belongs
    // to the same character and does not split.
    static QStringList lines(const QString& text);
    // User-perceived characters (grapheme clusters).
    static int characterCount(const QString& text);
};
