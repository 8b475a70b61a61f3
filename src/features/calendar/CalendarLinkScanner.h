#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Finds links in free text, in the order they appear, the way a desktop link detector does:
// - scheme URLs ("https://...", "zoommtg://...") and the "scheme:" forms of the meeting apps'
//   schemes ("msteams:/l/...", "facetime:user@example.com");
// - bare "www." addresses and bare domains with a well-known top-level domain, made into http;
// - e-mail addresses, made into mailto links.
// Trailing punctuation and unbalanced closing brackets are not part of a link. Only the first
// `maxScannedCharacters` of a text are read and at most `maxLinks` links are returned.
struct CalendarLinkScanner {
    static constexpr qsizetype maxScannedCharacters = 64 * 1024;
    static constexpr qsizetype maxLinks = 64;

    static QList<QUrl> links(const QString& text);
    // The link text without what a sentence puts after it: . , ; : ! ? quotes, and closing
    // brackets that were never opened inside the link.
    static QString trimmedLinkText(QString text);
};
