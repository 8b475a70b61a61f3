/*
 * Turns the XML of an update feed into a list of releases and picks the one to offer. parse()
 * reads the document once as a stream, fills one open item at a time and keeps it at its end tag
 * if its versions pass isVersion(). Trouble with the document rejects the whole feed with a
 * reason, while a bad enclosure or version costs only that package or item. bestUpdate() works on
 * the finished list and leaves the ordering to VersionOrder. No state is kept between calls.
 */
#include "Appcast.h"

#include "VersionOrder.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <arpa/inet.h>

namespace {
// Trims before cutting, so leading blanks do not use up the limit.
QString cleanText(const QString& text, int limit)
{
    QString clean;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\t' || c.isPrint())
            clean += c;
    }
    return clean.trimmed().left(limit);
}

// Refuses rather than repairs: an empty text, one of 65 characters or one with a space inside
// fails as a whole.
bool isVersion(const QString& version)
{
    if (version.isEmpty() || version.size() > Appcast::maxVersionLength)
        return false;
    for (const QChar c : version) {
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'+' || c == u'_' || c == u'~'))
            return false;
    }
    return true;
}
} // namespace

namespace {
// 127.0.0.0/8, ::1 and 127.0.0.0/8 mapped into IPv6; names are not addresses.
bool isLoopbackAddress(const QString& host)
{
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) != 1)
        return false;
    static constexpr unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr unsigned char mappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::equal(v6.s6_addr, v6.s6_addr + 16, loopback)
           || (std::equal(v6.s6_addr, v6.s6_addr + 12, mappedPrefix) && v6.s6_addr[12] == 127);
}
} // namespace

bool Appcast::isAllowedURL(const QUrl& url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    if (url.scheme() == QStringLiteral("https"))
        return true;
    if (url.scheme() != QStringLiteral("http"))
        return false;
    return url.host() == QStringLiteral("localhost") || isLoopbackAddress(url.host());
}

// `error` must not be null; it is written only when the result is none.
std::optional<QList<AppcastItem>> Appcast::parse(const QByteArray& xml, QString* error)
{
    QXmlStreamReader reader(xml);
    // No document type: no entity declarations, so nothing can expand.
    reader.setEntityExpansionLimit(0);
    QList<AppcastItem> items;
    std::optional<AppcastItem> item;
    bool sawRss = false;
    const QString ns = QString::fromLatin1(namespaceUri);
    // atEnd() also turns true on a parse error, so the error is looked at after the loop.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::DTD) {
            *error = QStringLiteral("the feed declares a document type");
            return std::nullopt;
        }
        if (reader.isStartElement()) {
            const auto name = reader.name();
            if (name == QStringLiteral("rss") && reader.namespaceUri().isEmpty()) {
                sawRss = true;
            } else if (name == QStringLiteral("item") && reader.namespaceUri().isEmpty()) {
                // Counts the items kept so far: with 500 kept, the next start tag fails the feed.
                if (items.size() >= maxItems) {
                    *error = QStringLiteral("the feed lists more than %1 items").arg(maxItems);
                    return std::nullopt;
                }
                item = AppcastItem{};
            } else if (item && reader.namespaceUri() == ns && name == QStringLiteral("version")) {
                // The limit is one above the maximum on purpose: an overlong version stays at 65
                // characters and fails isVersion(), instead of being cut into a different, valid
                // one.
                item->version = cleanText(reader.readElementText(QXmlStreamReader::SkipChildElements), maxVersionLength + 1);
            } else if (item && reader.namespaceUri() == ns && name == QStringLiteral("displayVersion")) {
                item->displayVersion = cleanText(reader.readElementText(QXmlStreamReader::SkipChildElements), maxVersionLength + 1);
            } else if (item && reader.namespaceUri() == ns && name == QStringLiteral("releasePage")) {
                const QUrl page(cleanText(reader.readElementText(QXmlStreamReader::SkipChildElements), maxTextLength));
                if (page.scheme() == QStringLiteral("https") && page.isValid())
                    item->releasePage = page;
            } else if (item && reader.namespaceUri().isEmpty() && name == QStringLiteral("description")) {
                item->releaseNotes = cleanText(reader.readElementText(QXmlStreamReader::IncludeChildElements), maxTextLength);
            } else if (item && reader.namespaceUri().isEmpty() && name == QStringLiteral("enclosure")) {
                const QXmlStreamAttributes attributes = reader.attributes();
                const QUrl url(attributes.value(QStringLiteral("url")).toString().trimmed());
                bool lengthOk = false;
                const qint64 length = attributes.value(QStringLiteral("length")).toLongLong(&lengthOk);
                // Broken base64 gives an empty array, which the size test below refuses.
                const QByteArray signature = QByteArray::fromBase64(
                    attributes.value(ns, QStringLiteral("edSignature")).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                // An enclosure that cannot be fetched safely or checked is no package at all.
                if (isAllowedURL(url) && lengthOk && length > 0 && length <= maxPackageBytes && signature.size() == 64) {
                    // These fields are set together, so hasEnclosure() also vouches for a positive
                    // length and a 64-byte signature.
                    item->enclosureURL = url;
                    item->enclosureLength = length;
                    item->enclosureType = cleanText(attributes.value(QStringLiteral("type")).toString(), 200);
                    item->signature = signature;
                }
            }
        } else if (reader.isEndElement() && reader.name() == QStringLiteral("item") && item) {
            if (item->displayVersion.isEmpty())
                item->displayVersion = item->version;
            if (isVersion(item->version) && isVersion(item->displayVersion))
                items.append(*item);
            // With no open item, elements between items are ignored.
            item.reset();
        }
    }
    // A feed cut off halfway ends here; the items already read are dropped with it.
    if (reader.hasError()) {
        *error = QStringLiteral("the feed is not well-formed XML (%1)").arg(reader.errorString());
        return std::nullopt;
    }
    if (!sawRss) {
        *error = QStringLiteral("the document is not an RSS feed");
        return std::nullopt;
    }
    // May be empty: a valid feed without usable items is not an error.
    return items;
}

std::optional<AppcastItem> Appcast::bestUpdate(const QList<AppcastItem>& items, const QString& running,
                                               const QString& skipped)
{
    std::optional<AppcastItem> best;
    for (const AppcastItem& item : items) {
        // With no running version known, every item counts as newer.
        if (!running.trimmed().isEmpty() && !VersionOrder::isNewer(item.version, running.trimmed()))
            continue;
        // Only this exact version is passed over; a later release is still offered.
        if (!skipped.isEmpty() && item.version == skipped)
            continue;
        // On a tie the item listed first stays.
        if (!best || VersionOrder::isNewer(item.version, best->version))
            best = item;
    }
    return best;
}
