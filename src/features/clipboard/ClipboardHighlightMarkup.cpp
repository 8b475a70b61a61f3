#include "ClipboardHighlightMarkup.h"

#include <QHash>

namespace {
std::optional<QString> decodeEntity(const QString& entity)
{
    static const QHash<QString, QString> named{
        {QStringLiteral("amp"), QStringLiteral("&")}, {QStringLiteral("lt"), QStringLiteral("<")}, {QStringLiteral("gt"), QStringLiteral(">")}, {QStringLiteral("quot"), QStringLiteral("\"")}, {QStringLiteral("apos"), QStringLiteral("'")}};
    if (auto it = named.constFind(entity); it != named.constEnd())
        return *it;
    if (entity.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = entity.startsWith(QLatin1String("#x")) || entity.startsWith(QLatin1String("#X"))
                              ? entity.mid(2).toUInt(&ok, 16)
                              : entity.mid(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            const char32_t character = code;
            return QString::fromUcs4(&character, 1);
        }
    }
    return std::nullopt;
}

std::optional<QStringList> spanClasses(const QString& tag)
{
    // <span class="a b">, the only opening element the engine writes.
    static const QString prefix = QStringLiteral("<span class=\"");
    if (!tag.startsWith(prefix) || !tag.endsWith(QLatin1String("\">")))
        return std::nullopt;
    const QString classes = tag.mid(prefix.size(), tag.size() - prefix.size() - 2);
    if (classes.contains(QLatin1Char('"')) || classes.contains(QLatin1Char('<')))
        return std::nullopt;
    return classes.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
}

std::optional<ClipboardHighlightedCode> ClipboardHighlightMarkup::parse(const QString& html, const ClipboardHighlightTheme& theme, double colorAlpha)
{
    ClipboardHighlightedCode code;
    QList<QStringList> stack;
    QHash<QString, ClipboardHighlightedCode::Run> styleCache;
    ClipboardHighlightedCode::Run current;
    bool currentValid = false;
    const auto style = [&]() -> const ClipboardHighlightedCode::Run& {
        if (!currentValid) {
            QString key;
            for (const QStringList& span : stack)
                key += span.join(QLatin1Char(' ')) + QLatin1Char('/');
            auto it = styleCache.find(key);
            if (it == styleCache.end()) {
                const ClipboardHighlightTheme::ResolvedStyle resolved = theme.resolve(stack);
                ClipboardHighlightedCode::Run run;
                if (resolved.color) {
                    QColor color = *resolved.color;
                    color.setAlphaF(float(color.alphaF() * colorAlpha));
                    run.color = color;
                }
                run.italic = resolved.italic;
                run.bold = resolved.bold;
                run.underline = resolved.underline;
                it = styleCache.insert(key, run);
            }
            current = *it;
            currentValid = true;
        }
        return current;
    };

    QString pending;
    const auto flush = [&] {
        code.append(pending, style());
        pending.clear();
    };

    qsizetype i = 0;
    const qsizetype size = html.size();
    while (i < size) {
        const QChar c = html.at(i);
        if (c == QLatin1Char('<')) {
            const qsizetype end = html.indexOf(QLatin1Char('>'), i);
            if (end < 0)
                return std::nullopt;
            const QString tag = html.mid(i, end - i + 1);
            flush();
            if (tag == QLatin1String("</span>")) {
                if (stack.isEmpty())
                    return std::nullopt;
                stack.removeLast();
            } else if (const auto classes = spanClasses(tag)) {
                stack.append(*classes);
            } else {
                return std::nullopt;
            }
            currentValid = false;
            i = end + 1;
        } else if (c == QLatin1Char('&')) {
            const qsizetype end = html.indexOf(QLatin1Char(';'), i);
            if (end < 0 || end - i > 10)
                return std::nullopt;
            const std::optional<QString> decoded = decodeEntity(html.mid(i + 1, end - i - 1));
            if (!decoded)
                return std::nullopt;
            pending += *decoded;
            i = end + 1;
        } else {
            pending += c;
            ++i;
        }
    }
    flush();
    if (!stack.isEmpty())
        return std::nullopt;
    return code;
}
