#include "ClipboardHighlightMarkup.h"

#include <QHash>

namespace {
// The character an entity (the text between '&' and ';') stands for; 0 when it is unknown.
char32_t decodeEntity(QStringView entity)
{
    if (entity == u"amp")
        return U'&';
    if (entity == u"lt")
        return U'<';
    if (entity == u"gt")
        return U'>';
    if (entity == u"quot")
        return U'"';
    if (entity == u"apos")
        return U'\'';
    if (entity.startsWith(u'#')) {
        bool ok = false;
        const uint code = entity.startsWith(u"#x") || entity.startsWith(u"#X") ? entity.mid(2).toUInt(&ok, 16) : entity.mid(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
            return char32_t(code);
    }
    return 0;
}

// The class list of <span class="a b">, the only opening element the engine writes.
std::optional<QStringView> spanClasses(QStringView tag)
{
    constexpr QStringView prefix = u"<span class=\"";
    if (!tag.startsWith(prefix) || !tag.endsWith(u"\">"))
        return std::nullopt;
    const QStringView classes = tag.sliced(prefix.size(), tag.size() - prefix.size() - 2);
    if (classes.contains(u'"') || classes.contains(u'<'))
        return std::nullopt;
    return classes;
}
}

// One pass over the markup: text between tags and entities is copied in slices, and each nest of
// spans is resolved against the theme once (a span's style is found from its parent's style and
// its own class list).
std::optional<ClipboardHighlightedCode> ClipboardHighlightMarkup::parse(const QString& html, const ClipboardHighlightTheme& theme, double colorAlpha)
{
    ClipboardHighlightedCode code;
    code.text.reserve(html.size());

    // Styles met so far; 0 is the text outside every span.
    QList<ClipboardHighlightedCode::Run> styles;
    // "<parent style>|<class list>" to the style of that span inside that parent.
    QHash<QString, int> nested;
    QString key;
    // The open spans, outermost first: their class lists (views into `html`) and styles.
    QList<QStringView> openClasses;
    QList<int> openStyles;

    const auto resolve = [&]() {
        QList<QStringList> spans;
        spans.reserve(openClasses.size());
        for (QStringView classes : openClasses) {
            QStringList names;
            for (QStringView name : classes.split(u' ', Qt::SkipEmptyParts))
                names.append(name.toString());
            spans.append(names);
        }
        const ClipboardHighlightTheme::ResolvedStyle resolved = theme.resolve(spans);
        ClipboardHighlightedCode::Run run;
        if (resolved.color) {
            QColor color = *resolved.color;
            color.setAlphaF(float(color.alphaF() * colorAlpha));
            run.color = color;
        }
        run.italic = resolved.italic;
        run.bold = resolved.bold;
        run.underline = resolved.underline;
        styles.append(run);
        return int(styles.size() - 1);
    };
    resolve();
    int current = 0;

    const auto emitText = [&](QStringView piece) {
        if (piece.isEmpty())
            return;
        const ClipboardHighlightedCode::Run& style = styles.at(current);
        if (!code.runs.isEmpty() && code.runs.last().sameStyle(style)) {
            code.runs.last().length += int(piece.size());
        } else {
            ClipboardHighlightedCode::Run run = style;
            run.start = int(code.text.size());
            run.length = int(piece.size());
            code.runs.append(run);
        }
        code.text.append(piece);
    };

    const QStringView markup(html);
    const qsizetype size = markup.size();
    qsizetype i = 0;
    while (i < size) {
        // Plain text up to the next tag or entity.
        qsizetype next = i;
        while (next < size && markup[next] != u'<' && markup[next] != u'&')
            ++next;
        emitText(markup.sliced(i, next - i));
        i = next;
        if (i >= size)
            break;
        if (markup[i] == u'<') {
            const qsizetype end = markup.indexOf(u'>', i);
            if (end < 0)
                return std::nullopt;
            const QStringView tag = markup.sliced(i, end - i + 1);
            if (tag == u"</span>") {
                if (openStyles.isEmpty())
                    return std::nullopt;
                openClasses.removeLast();
                openStyles.removeLast();
                current = openStyles.isEmpty() ? 0 : openStyles.last();
            } else if (const std::optional<QStringView> classes = spanClasses(tag)) {
                openClasses.append(*classes);
                key.resize(0);
                key += QString::number(current);
                key += u'|';
                key += *classes;
                auto found = nested.constFind(key);
                if (found == nested.constEnd())
                    found = nested.insert(key, resolve());
                current = *found;
                openStyles.append(current);
            } else {
                return std::nullopt;
            }
            i = end + 1;
        } else {
            const qsizetype end = markup.indexOf(u';', i);
            if (end < 0 || end - i > 10)
                return std::nullopt;
            const char32_t character = decodeEntity(markup.sliced(i + 1, end - i - 1));
            if (!character)
                return std::nullopt;
            if (QChar::requiresSurrogates(character)) {
                const QChar pair[2] = {QChar(QChar::highSurrogate(character)), QChar(QChar::lowSurrogate(character))};
                emitText(QStringView(pair, 2));
            } else {
                const QChar single{char16_t(character)};
                emitText(QStringView(&single, 1));
            }
            i = end + 1;
        }
    }
    if (!openStyles.isEmpty())
        return std::nullopt;
    return code;
}
