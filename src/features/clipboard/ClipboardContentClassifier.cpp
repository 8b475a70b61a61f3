/*
 * Sorts copied text into plain or code by a chain of tests in which the first answer wins.
 * classify drops unsuitable kinds, very short texts, prose and bullet lists, then asks
 * inferredLanguage, which weighs a Python score against a Swift score. Only when the text names no
 * language does the content type count, and last comes a general score for code of unknown
 * language. The tests share keyword lists and expressions that are built on first use and not
 * changed afterwards. They expect trimmed text, which classify prepares.
 */
#include "ClipboardContentClassifier.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>

namespace {
using List = ClipboardContentClassifier::KeywordList;

const QStringList& keywords(List list)
{
    // The lists are matched without regard to case, so "select" counts as well as "SELECT". A word
    // listed twice, like "from" and "FROM", still counts once per place, because one match takes
    // one alternative.
    static const QStringList general{
        "import", "func", "function", "class", "struct", "enum", "let", "var", "const", "def", "case",
        "default", "guard", "async", "await", "return", "switch", "package", "interface", "#include", "from",
        "elif", "except", "with", "pass", "lambda", "SELECT", "INSERT", "UPDATE", "DELETE", "CREATE", "FROM", "WHERE"};
    static const QStringList swiftStructure{
        "struct", "enum", "func", "extension", "protocol", "case", "default", "guard", "throw", "throws",
        "private", "public", "internal", "static", "init", "deinit", "actor", "async", "await"};
    static const QStringList pythonStructure{
        "def", "elif", "else", "for", "while", "try", "except", "finally", "with", "from", "pass", "lambda",
        "raise", "assert", "global", "nonlocal", "yield"};
    static const QStringList sql{"SELECT", "INSERT", "UPDATE", "DELETE", "CREATE", "FROM", "WHERE"};
    static const QStringList strong{"import", "class", "let", "var", "func", "def"};
    static const QStringList pythonTie{"def", "from", "elif", "except", "lambda"};
    static const QStringList swiftTie{"struct", "enum", "func", "guard", "case"};
    static const QStringList binding{"let", "var"};
    static const QStringList imports{"import", "class"};
    switch (list) {
    case List::General:
        return general;
    case List::SwiftStructure:
        return swiftStructure;
    case List::PythonStructure:
        return pythonStructure;
    case List::Sql:
        return sql;
    case List::Strong:
        return strong;
    case List::PythonTie:
        return pythonTie;
    case List::SwiftTie:
        return swiftTie;
    case List::Binding:
        return binding;
    case List::Import:
        return imports;
    }
    return general;
}

QRegularExpression compile(const QString& pattern, bool caseInsensitive = false)
{
    // Unicode properties make \w, \s and \b work for letters and blanks beyond ASCII.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression expression(pattern, options);
    // Compiles the pattern now instead of during the first matches.
    expression.optimize();
    return expression;
}

// "Lines that start, after blanks, with one of the keywords as a whole word": the keywords,
// longest first so "function" wins over "func" and "throws" over "throw".
QRegularExpression buildKeywordExpression(List list)
{
    QStringList sorted = keywords(list);
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList escaped;
    for (const QString& keyword : sorted)
        escaped.append(QRegularExpression::escape(keyword));
    // The leading \s* also runs over blank lines, and the closing \b demands a whole word: "  let
    // x" counts, "letter" and "x let" do not.
    return compile(QStringLiteral("(?m)^\\s*(") + escaped.join(QLatin1Char('|')) + QStringLiteral(")\\b"), true);
}

const QRegularExpression& keywordExpression(List list)
{
    // The entries must stand in the order of the KeywordList enumerators, because the list value
    // is the index. A new list needs an entry here and a larger array size.
    static const std::array<QRegularExpression, 9> expressions{
        buildKeywordExpression(List::General), buildKeywordExpression(List::SwiftStructure),
        buildKeywordExpression(List::PythonStructure), buildKeywordExpression(List::Sql),
        buildKeywordExpression(List::Strong), buildKeywordExpression(List::PythonTie),
        buildKeywordExpression(List::SwiftTie), buildKeywordExpression(List::Binding),
        buildKeywordExpression(List::Import)};
    return expressions[size_t(list)];
}

struct Expressions {
    QRegularExpression documentMarkup = compile(QStringLiteral("<!DOCTYPE|<html[\\s>]"), true);
    // The name must follow the bracket directly, so "a < b" is no tag, but a generic argument such
    // as "<Int>" is.
    QRegularExpression tag = compile(QStringLiteral("</?[A-Za-z][A-Za-z0-9\\-]*(\\s[^>]*)?>"));
    // A blank or the end of the text must follow the mark, so the point in "3.14" ends no
    // sentence.
    QRegularExpression sentenceEnd = compile(QStringLiteral("[.!?](\\s|$)"));
    // Has no (?m) because it is tried on one line at a time, unlike the patterns below that search
    // a whole text.
    QRegularExpression bulletLine = compile(QStringLiteral("^\\s*[-*•]\\s+\\S"));
    QRegularExpression decoratorLine = compile(QStringLiteral("(?m)^\\s*@\\w+"));
    QRegularExpression pythonFunctionHead = compile(QStringLiteral("(?m)^\\s*def \\w+\\([^)]*\\)\\s*:"));
    QRegularExpression pythonMainGuard = compile(QStringLiteral("(?m)^\\s*if __name__ == ['\"]__main__['\"]\\s*:"));
    QRegularExpression pythonFromImport = compile(QStringLiteral("(?m)^\\s*from \\w+ import "));
    QRegularExpression swiftGuardLet = compile(QStringLiteral("(?m)^\\s*guard let "));
    QRegularExpression swiftFrameworkImport = compile(QStringLiteral("(?m)^\\s*import (SwiftUI|Foundation|AppKit|UIKit)\\b"));
};

const Expressions& expressions()
{
    // A function static is initialised once even when several threads arrive together, and the
    // compiled patterns are only read after that.
    static const Expressions compiled;
    return compiled;
}

bool matches(const QRegularExpression& expression, const QString& text)
{
    return expression.match(text).hasMatch();
}

int matchCount(const QRegularExpression& expression, const QString& text)
{
    int count = 0;
    auto it = expression.globalMatch(text);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

bool containsAny(const QString& text, std::initializer_list<const char*> fragments)
{
    for (const char* fragment : fragments) {
        if (text.contains(QLatin1String(fragment)))
            return true;
    }
    return false;
}

bool startsIndented(const QString& line)
{
    return line.startsWith(QLatin1String("    ")) || line.startsWith(QLatin1Char('\t'));
}

QString trimmedText(const QString& text) { return text.trimmed(); }
}

QStringList ClipboardContentClassifier::lines(const QString& text)
{
    QStringList result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "a\nb\n" gives "a", "b" and an empty last line, and an empty text gives one empty line,
        // so the result is never empty. "a\r\nb" stays a single entry.
        if (text.at(i) == QLatin1Char('\n') && !(i > 0 && text.at(i - 1) == QLatin1Char('\r'))) {
            result.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    result.append(text.mid(start));
    return result;
}

int ClipboardContentClassifier::characterCount(const QString& text)
{
    // Each step moves over one grapheme, so a letter with a combining accent counts once. An empty
    // text gives 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

int ClipboardContentClassifier::lineStartKeywordCount(const QString& text, KeywordList list)
{
    return matchCount(keywordExpression(list), text);
}

bool ClipboardContentClassifier::looksLikeProse(const QString& text)
{
    static const std::array<const char*, 9> markers{" the ", " and ", " for ", " with ", " this ", " that ", " you ", " your ", " when "};
    // The added blanks let a marker match at the very start or end: "The cat" becomes " the cat "
    // and contains " the ".
    const QString padded = QLatin1Char(' ') + text.toLower() + QLatin1Char(' ');
    int count = 0;
    // Counts different markers, not occurrences: "the" used five times still adds one.
    for (const char* marker : markers) {
        if (padded.contains(QLatin1String(marker)))
            ++count;
    }
    // Three markers are enough without a full sentence, provided nothing looks like code. A text
    // that fails these code checks can still be prose by the rule below.
    if (count >= 3 && lineStartKeywordCount(text, KeywordList::SwiftStructure) == 0
        && lineStartKeywordCount(text, KeywordList::PythonStructure) == 0 && !looksLikeMarkup(text) && !looksLikeJSON(text))
        return true;
    return count >= 2 && matches(expressions().sentenceEnd, text);
}

bool ClipboardContentClassifier::looksLikeBulletList(const QString& text)
{
    int bullets = 0;
    for (const QString& line : lines(text)) {
        if (matches(expressions().bulletLine, line))
            ++bullets;
    }
    // A keyword behind a bullet does not count, as only blanks may come before it. The check
    // therefore concerns the other lines, where a keyword rules the list out.
    return bullets >= 2 && lineStartKeywordCount(text) == 0;
}

bool ClipboardContentClassifier::looksLikeJSON(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Only the shape is tested, nothing is parsed: "[1, 2]" passes, "[done]" fails for want of a
    // colon or comma. The brackets must be the outermost characters, hence the need for trimmed
    // text.
    const bool object = text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}'));
    const bool array = text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'));
    return (object || array) && (text.contains(QLatin1Char(':')) || text.contains(QLatin1Char(',')));
}

bool ClipboardContentClassifier::looksLikeMarkup(const QString& text)
{
    if (matches(expressions().documentMarkup, text))
        return true;
    auto it = expressions().tag.globalMatch(text);
    int count = 0;
    // Stops at the second tag, so a long document is not scanned to its end. "<b>hi</b>" has two
    // and passes; a lone "List<Int>" has one and does not.
    while (it.hasNext() && count < 2) {
        it.next();
        ++count;
    }
    return count >= 2;
}

bool ClipboardContentClassifier::looksLikeSwiftStructure(const QString& text)
{
    bool linePasses = false;
    for (const QString& raw : lines(text)) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // An attribute line points to Swift, except for the prefixes "@app" and "@pytest", which
        // are left to the Python score as decorators.
        if (line.startsWith(QLatin1Char('@')) && !line.startsWith(QLatin1String("@app")) && !line.startsWith(QLatin1String("@pytest"))) {
            linePasses = true;
            break;
        }
        if (line.contains(QLatin1String("->"))) {
            linePasses = true;
            break;
        }
        if (line.endsWith(QLatin1Char(':')) && line.contains(QLatin1Char('"')) && line.contains(QLatin1String("case "))) {
            linePasses = true;
            break;
        }
    }
    // One telling line is not enough; a structure keyword must also start some line. "a -> b"
    // alone fails, "func f() -> Int {" passes.
    return linePasses && lineStartKeywordCount(text, KeywordList::SwiftStructure) >= 1;
}

int ClipboardContentClassifier::pythonSignalScore(const QString& text)
{
    // Keywords add up for each line they start, while the bonuses below are given once. "def
    // f(x):" followed by one indented "return x" scores 3 for the keyword and 3 for the function
    // head, 6 in all; its Swift score is 0.
    int score = 3 * lineStartKeywordCount(text, KeywordList::PythonStructure) + lineStartKeywordCount(text, KeywordList::Import);
    if (text.contains(QLatin1String("self.")))
        score += 2;
    if (containsAny(text, {"__name__", "__main__", "__init__"}))
        score += 3;
    const Expressions& e = expressions();
    if (matches(e.decoratorLine, text))
        score += 2;
    if (matches(e.pythonFunctionHead, text))
        score += 3;
    if (matches(e.pythonMainGuard, text))
        score += 4;
    if (matches(e.pythonFromImport, text))
        score += 3;
    const QStringList all = lines(text);
    if (all.size() > 1) {
        int indented = 0;
        bool semicolonLine = false;
        for (const QString& line : all) {
            if (startsIndented(line))
                ++indented;
            if (line.trimmed().endsWith(QLatin1Char(';')))
                semicolonLine = true;
        }
        // Indentation counts for Python only from two indented lines on, and a single line ending
        // in a semicolon cancels it.
        if (indented > 1 && !semicolonLine)
            score += 2;
    }
    return score;
}

int ClipboardContentClassifier::swiftSignalScore(const QString& text)
{
    // "func f() -> Int {" scores 3 for the keyword, 3 for the arrow and 2 for the structure, 8 in
    // all. Import words weigh 1 here and in the Python score, so they cancel out when the two are
    // compared.
    int score = 3 * lineStartKeywordCount(text, KeywordList::SwiftStructure)
                + 2 * lineStartKeywordCount(text, KeywordList::Binding) + lineStartKeywordCount(text, KeywordList::Import);
    if (text.contains(QLatin1String("->")))
        score += 3;
    // Outweighs the 2 points that the Python score gives to any line starting with "@": "@State
    // private var x = 0" ends 3 to 2 for Swift.
    if (containsAny(text, {"@MainActor", "@Published", "@State"}))
        score += 3;
    if (matches(expressions().swiftGuardLet, text))
        score += 3;
    if (looksLikeSwiftStructure(text))
        score += 2;
    if (matches(expressions().swiftFrameworkImport, text))
        score += 3;
    return score;
}

std::optional<ClipboardCodeLanguage> ClipboardContentClassifier::languageFromShebang(const QString& text)
{
    if (!text.startsWith(QLatin1String("#!")))
        return std::nullopt;
    // A shebang always gives a language: Python when the text mentions it, otherwise Bash,
    // whatever the interpreter.
    return text.toLower().contains(QLatin1String("python")) ? ClipboardCodeLanguage::Python : ClipboardCodeLanguage::Bash;
}

std::optional<ClipboardCodeLanguage> ClipboardContentClassifier::inferredLanguage(const QString& text)
{
    if (text.startsWith(QLatin1String("#!")))
        return languageFromShebang(text);
    // Runs before the scores, so keys or values that resemble keywords cannot turn JSON into
    // another language.
    if (looksLikeJSON(text))
        return ClipboardCodeLanguage::Json;
    const int python = pythonSignalScore(text);
    const int swift = swiftSignalScore(text);
    // Markup and SQL are tried only when neither score has a point. "SELECT a FROM t" on one line
    // starts with no Python or Swift keyword, so both scores are 0 and it becomes SQL.
    if (python < 1 && swift < 1) {
        if (looksLikeMarkup(text))
            return ClipboardCodeLanguage::Xml;
        if (lineStartKeywordCount(text, KeywordList::Sql) >= 1)
            return ClipboardCodeLanguage::Sql;
        return std::nullopt;
    }
    if (swift < python)
        return ClipboardCodeLanguage::Python;
    if (python < swift)
        return ClipboardCodeLanguage::Swift;
    // Reached only with equal scores of at least 1. "import os" scores 1 to 1, finds no
    // tie-breaker and becomes code of Unknown language, not plain text.
    return tieBrokenLanguage(text);
}

// Settles equal scores by the first hint found, with keywords at line starts ahead of loose
// fragments. Python is asked before Swift at each stage, so a text with hints for both becomes
// Python.
ClipboardCodeLanguage ClipboardContentClassifier::tieBrokenLanguage(const QString& text)
{
    if (lineStartKeywordCount(text, KeywordList::PythonTie) > 0)
        return ClipboardCodeLanguage::Python;
    if (lineStartKeywordCount(text, KeywordList::SwiftTie) > 0)
        return ClipboardCodeLanguage::Swift;
    if (matches(expressions().pythonFromImport, text))
        return ClipboardCodeLanguage::Python;
    if (matches(expressions().swiftFrameworkImport, text))
        return ClipboardCodeLanguage::Swift;
    if (containsAny(text, {"self.", "__init__", "__name__"}))
        return ClipboardCodeLanguage::Python;
    if (containsAny(text, {"->", "@MainActor", "@Published"}))
        return ClipboardCodeLanguage::Swift;
    return ClipboardCodeLanguage::Unknown;
}

// Tells whether the text itself supports a content type that claims code. One hit in the narrower
// keyword lists is enough, while the broad general list needs two.
bool ClipboardContentClassifier::hasStrongCodeSignal(const QString& text)
{
    return text.contains(QLatin1String("```")) || text.contains(QLatin1String("~~~")) || text.startsWith(QLatin1String("#!"))
           || looksLikeJSON(text) || looksLikeMarkup(text) || lineStartKeywordCount(text, KeywordList::SwiftStructure) > 0
           || lineStartKeywordCount(text, KeywordList::PythonStructure) > 0 || lineStartKeywordCount(text, KeywordList::Strong) > 0
           || lineStartKeywordCount(text) >= 2;
}

// Measures how much a text looks like code of no particular language. Keywords give at most 9 and
// semicolon lines at most 4, so long texts do not win by length alone; bracket density and
// indentation add 2 each. "foo();" and "bar();" on two lines give 4 for semicolons and 2 for
// density, 6 in all.
int ClipboardContentClassifier::heuristicScore(const QString& text)
{
    int score = std::min(3 * lineStartKeywordCount(text), 9);
    const QStringList all = lines(text);
    int semicolonLines = 0;
    int indented = 0;
    for (const QString& line : all) {
        if (line.trimmed().endsWith(QLatin1Char(';')))
            ++semicolonLines;
        if (startsIndented(line))
            ++indented;
    }
    score += std::min(2 * semicolonLines, 4);
    static const QString punctuation = QStringLiteral("{}[]();");
    int punctuationCount = 0;
    for (QChar c : text) {
        if (punctuation.contains(c))
            ++punctuationCount;
    }
    const int characters = characterCount(text);
    // The first test keeps an empty text from dividing by zero. The share must exceed one
    // punctuation mark in 25 characters.
    if (characters > 0 && double(punctuationCount) / characters > 0.04)
        score += 2;
    // One indented line of two (0.5) passes, four of nine (0.44) do not. From classify the first
    // line is never indented, as the text is trimmed.
    if (all.size() > 1 && double(indented) / all.size() > 0.45)
        score += 2;
    return score;
}

ClipboardClassification ClipboardContentClassifier::classify(const QString& text, ClipboardItem::Kind kind, const std::optional<QString>& contentUTI)
{
    if (kind != ClipboardItem::Kind::Text && kind != ClipboardItem::Kind::Unknown)
        return ClipboardClassification::plain();
    const QString trimmed = trimmedText(text);
    if (characterCount(trimmed) < 6)
        return ClipboardClassification::plain();
    // Must come before the language tests, where a sentence that happens to start with "Let" or
    // "Import" would earn code points.
    if (looksLikeProse(trimmed) || looksLikeBulletList(trimmed))
        return ClipboardClassification::plain();
    if (const auto language = inferredLanguage(trimmed))
        return ClipboardClassification::code(language);
    const auto typeLanguage = ClipboardCodeLanguages::fromContentUTI(contentUTI);
    // At this point the text showed no markup, so an HTML or XML type is not taken as proof of
    // code. Of the strong signals only code fences and two general keywords can still hold; the
    // others would have given a language above.
    if (typeLanguage && *typeLanguage != ClipboardCodeLanguage::Xml
        && (hasStrongCodeSignal(trimmed) || heuristicScore(trimmed) > 3))
        return ClipboardClassification::code(typeLanguage);
    // The same threshold as above, since scores are whole numbers. One keyword alone stays below
    // it: "return x" scores 3 and is plain, "return foo(x)" gains 2 for its brackets and is code.
    if (heuristicScore(trimmed) >= 4)
        return ClipboardClassification::code(ClipboardCodeLanguage::Unknown);
    return ClipboardClassification::plain();
}

void ClipboardContentClassifier::apply(const ClipboardClassification& classification, ClipboardItem& item)
{
    if (classification.isCode()) {
        item.previewStyle = ClipboardItem::PreviewStyle::Code;
        item.detectedLanguage = classification.detectedLanguage.value_or(ClipboardCodeLanguage::Unknown);
    } else {
        item.previewStyle = ClipboardItem::PreviewStyle::PlainText;
        // Clears a language left from an earlier classification, so a plain clip never carries
        // one.
        item.detectedLanguage.reset();
    }
}
