/*
 * Vets the build's web and mail addresses and composes the version, system and mail texts of the
 * About pane. An address that fails its check becomes an empty link or text, which supportMailURL
 * in turn answers with no URL. The texts build on each other: the version summary goes into the
 * diagnostics block, that into the mail body, and the body into the mail link.
 */
#include "AboutSupport.h"

#include "OsRelease.h"

#include <QSysInfo>
#include <QUrlQuery>

#ifndef KALVOR_WEBSITE_URL
#define KALVOR_WEBSITE_URL ""
#endif
#ifndef KALVOR_PRIVACY_URL
#define KALVOR_PRIVACY_URL ""
#endif
#ifndef KALVOR_SUPPORT_URL
#define KALVOR_SUPPORT_URL ""
#endif
#ifndef KALVOR_SUPPORT_EMAIL
#define KALVOR_SUPPORT_EMAIL ""
#endif

namespace {
// An empty QUrl means there is no usable address. Strict mode refuses malformed text instead of
// repairing it, and the scheme check then drops forms such as file or mailto.
QUrl webAddress(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http")) ? url : QUrl();
}

QUrl pageOf(const QUrl& site, const QString& path)
{
    if (site.isEmpty())
        return {};
    QUrl page = site;
    QString base = page.path();
    // Trailing slashes go first, so a site path of /app/ and the page /privacy give /app/privacy
    // without a doubled slash.
    while (base.endsWith(u'/'))
        base.chop(1);
    page.setPath(base + path);
    return page;
}
} // namespace

AboutSupport::Links AboutSupport::fromBuild()
{
    return links(QStringLiteral(KALVOR_WEBSITE_URL), QStringLiteral(KALVOR_PRIVACY_URL), QStringLiteral(KALVOR_SUPPORT_URL),
                 QStringLiteral(KALVOR_SUPPORT_EMAIL));
}

AboutSupport::Links AboutSupport::links(const QString& website, const QString& privacy, const QString& supportPage,
                                        const QString& supportAddress)
{
    Links links;
    links.website = webAddress(website);
    // Only a blank text takes the default page. A filled but unusable one gives an empty link and
    // does not fall back to the site; without a usable site, the default is empty too.
    links.privacy = privacy.trimmed().isEmpty() ? pageOf(links.website, QStringLiteral("/privacy")) : webAddress(privacy);
    links.supportPage =
        supportPage.trimmed().isEmpty() ? pageOf(links.website, QStringLiteral("/support")) : webAddress(supportPage);
    const QString address = supportAddress.trimmed();
    // One plain address: no second recipient, header or query can ride along.
    static const QString forbidden = QStringLiteral("?&,;:/\\ \t\r\n<>\"");
    // There must be exactly one @ with something on both sides, so a blank address fails here as
    // well. One forbidden character anywhere then rejects the whole text; nothing is stripped out
    // to rescue it.
    bool plain = address.count(u'@') == 1 && !address.startsWith(u'@') && !address.endsWith(u'@');
    for (const QChar c : address)
        plain = plain && !forbidden.contains(c);
    if (plain)
        links.supportAddress = address;
    return links;
}

QString AboutSupport::displayVersion(const QString& value)
{
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("—") : trimmed;
}

QString AboutSupport::versionSummary(const QString& shortVersion, const QString& build)
{
    const QString version = displayVersion(shortVersion);
    const QString trimmedBuild = build.trimmed();
    if (trimmedBuild.isEmpty())
        return version;
    return version + QStringLiteral(" (build ") + trimmedBuild + u')';
}

QString AboutSupport::diagnosticsBlock(const QString& shortVersion, const QString& build, const QString& systemName,
                                       const QString& systemVersion, const QString& architecture)
{
    QString system = systemName.trimmed();
    // The space is added together with the version, so a system without one reads "Linux (x86_64)"
    // with a single space.
    if (!systemVersion.trimmed().isEmpty())
        system += u' ' + systemVersion.trimmed();
    return QStringLiteral("Kalvor ") + versionSummary(shortVersion, build) + u'\n' + system + QStringLiteral(" (")
           + architecture + u')';
}

QString AboutSupport::runningDiagnostics(const QString& shortVersion, const QString& build)
{
    const OsRelease release = OsRelease::current();
    return diagnosticsBlock(shortVersion, build, release.name, release.versionId, QSysInfo::currentCpuArchitecture());
}

QString AboutSupport::supportMailBody(const QString& diagnostics)
{
    return QStringLiteral("Hi —\n\n(Write your question here.)\n\n\n—\n") + diagnostics;
}

std::optional<QUrl> AboutSupport::supportMailURL(const QString& address, const QString& diagnostics)
{
    // Only emptiness is checked here; the form of the address is settled in links, whose
    // supportAddress is either empty or plain.
    if (address.isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    QUrlQuery query;
    // Full encoding, so "&", "=", "+" and line feeds in the texts stay inside their values.
    query.addQueryItem(QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(subject())));
    query.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(supportMailBody(diagnostics))));
    url.setQuery(query);
    if (!url.isValid())
        return std::nullopt;
    return url;
}
