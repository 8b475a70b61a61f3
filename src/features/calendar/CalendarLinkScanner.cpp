/*
 * Turns free text into URLs with one regular expression whose named groups tell which kind of link
 * was met. links walks the matches from left to right, cleans all but e-mail addresses with
 * trimmedLinkText, adds a scheme where the text had none and keeps what QUrl accepts.
 */
#include "CalendarLinkScanner.h"

#include <QRegularExpression>

namespace {
const QRegularExpression& linkExpression()
{
    // Alternatives in priority order; at one position the first that matches wins.
    static const QRegularExpression expression(
        QStringLiteral(R"((?<scheme>\b[a-z][a-z0-9+.\-]{1,31}://[^\s<>"]+))"
                       R"(|(?<app>\b(?:zoommtg|zoomus|msteams|facetime-audio|facetime):[^\s<>"]+))"
                       R"(|(?<mail>\b[a-z0-9._%+\-]+@(?:[a-z0-9](?:[a-z0-9\-]{0,61}[a-z0-9])?\.)+[a-z]{2,24}\b))"
                       R"(|(?<www>\bwww\.[^\s<>"]+))"
                       R"(|(?<domain>\b(?:[a-z0-9](?:[a-z0-9\-]{0,61}[a-z0-9])?\.)+)"
                       R"((?:com|net|org|edu|gov|io|us|co|uk|de|fr|nl|ch|at|se|no|dk|fi|eu|ca|au|jp|me|app|dev|info|biz)\b)"
                       R"((?:[/?#][^\s<>"]*)?))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

bool isClosing(QChar c)
{
    return c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}');
}

QChar openingFor(QChar c)
{
    if (c == QLatin1Char(')'))
        return QLatin1Char('(');
    if (c == QLatin1Char(']'))
        return QLatin1Char('[');
    return QLatin1Char('{');
}
}

QString CalendarLinkScanner::trimmedLinkText(QString text)
{
    static const QString punctuation = QStringLiteral(".,;:!?'\"");
    while (!text.isEmpty()) {
        const QChar last = text.back();
        if (punctuation.contains(last)) {
            text.chop(1);
            continue;
        }
        // Dropped only while closers outnumber openers, so "/A_(b)" keeps its bracket.
        if (isClosing(last) && text.count(openingFor(last)) < text.count(last)) {
            text.chop(1);
            continue;
        }
        break;
    }
    return text;
}

QList<QUrl> CalendarLinkScanner::links(const QString& text)
{
    QList<QUrl> found;
    if (text.isEmpty())
        return found;
    // A link that crosses the limit is cut there and may still be returned, shortened.
    const QString scanned = text.left(maxScannedCharacters);
    QRegularExpressionMatchIterator matches = linkExpression().globalMatch(scanned);
    while (matches.hasNext() && found.size() < maxLinks) {
        const QRegularExpressionMatch match = matches.next();
        QString link;
        if (match.hasCaptured(u"scheme") || match.hasCaptured(u"app")) {
            link = trimmedLinkText(match.captured(0));
        } else if (match.hasCaptured(u"mail")) {
            // The mail pattern ends on a letter, so there is no trailing punctuation to trim.
            link = QStringLiteral("mailto:") + match.captured(0);
        } else {
            const QString bare = trimmedLinkText(match.captured(0));
            link = QStringLiteral("http://") + bare;
        }
        const QUrl url(link, QUrl::TolerantMode);
        // Rejected matches do not count towards maxLinks.
        if (url.isValid() && !url.scheme().isEmpty())
            found.append(url);
    }
    return found;
}
