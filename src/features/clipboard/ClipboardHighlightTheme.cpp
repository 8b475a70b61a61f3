/*
 * Turns a style sheet into a list of class rules and works out the style a nest of spans gets from
 * them. Parsing strips the comments, cuts the sheet into blocks at the closing braces and keeps
 * one rule for each selector built from classes alone. Resolving walks the spans from the
 * outermost inwards and lays the matching rules over one another. The rules stay in sheet order,
 * because that order settles ties between rules of equal specificity.
 */
#include "ClipboardHighlightTheme.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
// Splits ".hljs-title.class_" into "hljs-title" and "class_". Element names, pseudo-classes and
// combinators such as ">" give nothing, and the caller then drops the selector.
std::optional<QStringList> parseCompound(const QString& compound)
{
    static const QRegularExpression form(QStringLiteral("^(\\.[A-Za-z0-9_-]+)+$"));
    if (!form.match(compound).hasMatch())
        return std::nullopt;
    return compound.mid(1).split(QLatin1Char('.'));
}

// Expects trimmed, lower-case input. A colour that does not parse keeps whatever the block set
// before.
void applyDeclaration(ClipboardHighlightTheme::Style& style, const QString& property, const QString& value)
{
    if (property == QLatin1String("color")) {
        const QColor color = QColor::fromString(value);
        if (color.isValid())
            style.color = color;
    } else if (property == QLatin1String("font-style")) {
        // Set to false for "normal" rather than left empty, so an inner rule can switch off an
        // inherited italic in resolve().
        style.italic = value == QLatin1String("italic") || value == QLatin1String("oblique");
    } else if (property == QLatin1String("font-weight")) {
        bool numeric = false;
        const int weight = value.toInt(&numeric);
        // A number decides by weight (700 is bold, 500 is not), a word by name.
        style.bold = numeric ? weight >= 600 : (value == QLatin1String("bold") || value == QLatin1String("bolder"));
    } else if (property == QLatin1String("text-decoration")) {
        style.underline = value.contains(QLatin1String("underline"));
    }
}

bool containsAll(const QStringList& classes, const QStringList& required)
{
    for (const QString& name : required) {
        if (!classes.contains(name))
            return false;
    }
    return true;
}

// Whether the rule applies to element `index` of `chain` (its ancestors come before it).
bool ruleMatches(const ClipboardHighlightTheme::Rule& rule, const QList<QStringList>& chain, qsizetype index)
{
    if (!containsAll(chain.at(index), rule.selector.last()))
        return false;
    qsizetype ancestor = index - 1;
    // The nearest fitting ancestor is taken for each part, at any distance: ".hljs-meta
    // .hljs-string" matches a string span two levels inside the meta span.
    for (qsizetype part = rule.selector.size() - 2; part >= 0; --part) {
        while (ancestor >= 0 && !containsAll(chain.at(ancestor), rule.selector.at(part)))
            --ancestor;
        if (ancestor < 0)
            return false;
        // Steps past the element just used, so one element cannot satisfy two parts of the
        // selector.
        --ancestor;
    }
    return true;
}
}

std::optional<ClipboardHighlightTheme> ClipboardHighlightTheme::parse(const QByteArray& css)
{
    QString sheet = QString::fromUtf8(css);
    static const QRegularExpression comments(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    sheet.remove(comments);

    ClipboardHighlightTheme theme;
    for (const QString& block : sheet.split(QLatin1Char('}'))) {
        const qsizetype open = block.indexOf(QLatin1Char('{'));
        if (open < 0)
            continue;
        Style style;
        for (const QString& declaration : block.mid(open + 1).split(QLatin1Char(';'))) {
            const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
            if (colon > 0)
                applyDeclaration(style, declaration.left(colon).trimmed().toLower(), declaration.mid(colon + 1).trimmed().toLower());
        }
        for (const QString& selectorText : block.left(open).split(QLatin1Char(','))) {
            const QStringList compounds = selectorText.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            Rule rule;
            bool usable = !compounds.isEmpty();
            for (const QString& compound : compounds) {
                const std::optional<QStringList> classes = parseCompound(compound);
                if (!classes) {
                    usable = false;
                    // Only this selector is dropped; the others in the same comma list still get
                    // the style.
                    break;
                }
                rule.selector.append(*classes);
                rule.specificity += int(classes->size());
            }
            if (!usable)
                continue;
            rule.style = style;
            // The ".hljs" rule is also kept in the list below, which is where resolve() finds it;
            // `base` is a copy for callers.
            if (rule.selector == QList<QStringList>{{QStringLiteral("hljs")}})
                theme.base = style;
            theme.rules.append(rule);
        }
    }
    if (theme.rules.isEmpty())
        return std::nullopt;
    return theme;
}

ClipboardHighlightTheme::ResolvedStyle ClipboardHighlightTheme::resolve(const QList<QStringList>& spans) const
{
    QList<QStringList> chain{{QStringLiteral("hljs")}};
    chain.append(spans);
    ResolvedStyle resolved;
    // Inner spans come later and overwrite property by property, so what they leave unset is
    // inherited from outside.
    for (qsizetype index = 0; index < chain.size(); ++index) {
        QList<const Rule*> matching;
        for (const Rule& rule : rules) {
            if (ruleMatches(rule, chain, index))
                matching.append(&rule);
        }
        // Later and more specific rules win, as in the browser.
        std::stable_sort(matching.begin(), matching.end(), [](const Rule* a, const Rule* b) { return a->specificity < b->specificity; });
        for (const Rule* rule : matching) {
            if (rule->style.color)
                resolved.color = rule->style.color;
            if (rule->style.italic)
                resolved.italic = *rule->style.italic;
            if (rule->style.bold)
                resolved.bold = *rule->style.bold;
            if (rule->style.underline)
                resolved.underline = *rule->style.underline;
        }
    }
    return resolved;
}
