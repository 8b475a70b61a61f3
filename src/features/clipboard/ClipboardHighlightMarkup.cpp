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

// The styles of nested scopes while a highlighting is read: each nest of class lists is resolved
// against the theme once (a scope's style is found from its parent's style and its own class
// list), and text is appended in the innermost open scope's style.
class StyleNest {
public:
    StyleNest(const ClipboardHighlightTheme& theme, double colorAlpha, qsizetype textSize)
        : m_theme(theme)
        , m_colorAlpha(colorAlpha)
    {
        m_code.text.reserve(textSize);
        resolve();
    }

    // `classes` must stay valid until the scope closes.
    void open(QStringView classes)
    {
        m_openClasses.append(classes);
        m_key.resize(0);
        m_key += QString::number(m_current);
        m_key += u'|';
        m_key += classes;
        auto found = m_nested.constFind(m_key);
        if (found == m_nested.constEnd())
            found = m_nested.insert(m_key, resolve());
        m_current = *found;
        m_openStyles.append(m_current);
    }

    // False when no scope is open.
    bool close()
    {
        if (m_openStyles.isEmpty())
            return false;
        m_openClasses.removeLast();
        m_openStyles.removeLast();
        m_current = m_openStyles.isEmpty() ? 0 : m_openStyles.last();
        return true;
    }

    void text(QStringView piece)
    {
        if (piece.isEmpty())
            return;
        const ClipboardHighlightedCode::Run& style = m_styles.at(m_current);
        if (!m_code.runs.isEmpty() && m_code.runs.last().sameStyle(style)) {
            m_code.runs.last().length += int(piece.size());
        } else {
            ClipboardHighlightedCode::Run run = style;
            run.start = int(m_code.text.size());
            run.length = int(piece.size());
            m_code.runs.append(run);
        }
        m_code.text.append(piece);
    }

    // The code read, when every scope was closed.
    std::optional<ClipboardHighlightedCode> finish()
    {
        if (!m_openStyles.isEmpty())
            return std::nullopt;
        return std::move(m_code);
    }

private:
    int resolve()
    {
        QList<QStringList> spans;
        spans.reserve(m_openClasses.size());
        for (QStringView classes : m_openClasses) {
            QStringList names;
            for (QStringView name : classes.split(u' ', Qt::SkipEmptyParts))
                names.append(name.toString());
            spans.append(names);
        }
        const ClipboardHighlightTheme::ResolvedStyle resolved = m_theme.resolve(spans);
        ClipboardHighlightedCode::Run run;
        if (resolved.color) {
            QColor color = *resolved.color;
            color.setAlphaF(float(color.alphaF() * m_colorAlpha));
            run.color = color;
        }
        run.italic = resolved.italic;
        run.bold = resolved.bold;
        run.underline = resolved.underline;
        m_styles.append(run);
        return int(m_styles.size() - 1);
    }

    const ClipboardHighlightTheme& m_theme;
    const double m_colorAlpha;
    ClipboardHighlightedCode m_code;
    // Styles met so far; 0 is the text outside every scope.
    QList<ClipboardHighlightedCode::Run> m_styles;
    // "<parent style>|<class list>" to the style of that scope inside that parent.
    QHash<QString, int> m_nested;
    QString m_key;
    // The open scopes, outermost first: their class lists and styles.
    QList<QStringView> m_openClasses;
    QList<int> m_openStyles;
    int m_current = 0;
};

// The number of a run record's "<n>:" at `at`, within what is left of `runs`; -1 when malformed.
qsizetype recordLength(QStringView runs, qsizetype& at)
{
    qsizetype length = 0;
    const qsizetype first = at;
    while (at < runs.size() && runs[at] >= u'0' && runs[at] <= u'9' && at - first < 9)
        length = length * 10 + (runs[at++].unicode() - u'0');
    if (at == first || at >= runs.size() || runs[at] != u':')
        return -1;
    ++at;
    return length <= runs.size() - at ? length : -1;
}
}

std::optional<ClipboardHighlightedCode> ClipboardHighlightMarkup::parseRuns(const QString& runs, const ClipboardHighlightTheme& theme, double colorAlpha)
{
    const QStringView records(runs);
    StyleNest nest(theme, colorAlpha, records.size());
    qsizetype at = 0;
    while (at < records.size()) {
        const QChar kind = records[at++];
        if (kind == u'c') {
            if (!nest.close())
                return std::nullopt;
            continue;
        }
        if (kind != u't' && kind != u'o')
            return std::nullopt;
        const qsizetype length = recordLength(records, at);
        if (length < 0)
            return std::nullopt;
        const QStringView value = records.sliced(at, length);
        at += length;
        if (kind == u't')
            nest.text(value);
        else
            nest.open(value);
    }
    return nest.finish();
}

// One pass over the markup: text between tags and entities is copied in slices.
std::optional<ClipboardHighlightedCode> ClipboardHighlightMarkup::parse(const QString& html, const ClipboardHighlightTheme& theme, double colorAlpha)
{
    StyleNest nest(theme, colorAlpha, html.size());
    const QStringView markup(html);
    const qsizetype size = markup.size();
    qsizetype i = 0;
    while (i < size) {
        // Plain text up to the next tag or entity.
        qsizetype next = i;
        while (next < size && markup[next] != u'<' && markup[next] != u'&')
            ++next;
        nest.text(markup.sliced(i, next - i));
        i = next;
        if (i >= size)
            break;
        if (markup[i] == u'<') {
            const qsizetype end = markup.indexOf(u'>', i);
            if (end < 0)
                return std::nullopt;
            const QStringView tag = markup.sliced(i, end - i + 1);
            if (tag == u"</span>") {
                if (!nest.close())
                    return std::nullopt;
            } else if (const std::optional<QStringView> classes = spanClasses(tag)) {
                nest.open(*classes);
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
                nest.text(QStringView(pair, 2));
            } else {
                const QChar single{char16_t(character)};
                nest.text(QStringView(&single, 1));
            }
            i = end + 1;
        }
    }
    return nest.finish();
}
