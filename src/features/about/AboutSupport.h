#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// What the About pane shows and links to. The addresses are the build's settings
// (KALVOR_WEBSITE_URL, KALVOR_PRIVACY_URL, KALVOR_SUPPORT_URL, KALVOR_SUPPORT_EMAIL); a build
// without one offers no such link or mail action.
struct AboutSupport {
    struct Links {
        QUrl website;
        QUrl privacy;
        QUrl supportPage;
        QString supportAddress;
    };
    // The build's addresses; privacy and support pages default to "/privacy" and "/support" on
    // the web site when only the site is set.
    static Links fromBuild();
    static Links links(const QString& website, const QString& privacy, const QString& supportPage,
                       const QString& supportAddress);

    static QString subject() { return QStringLiteral("Kalvor help"); }
    // "2.3 (build 118)", or the short version alone; a blank short version reads "—".
    static QString versionSummary(const QString& shortVersion, const QString& build);
    // "Kalvor <summary>" and "<system> <version> (<architecture>)" on two lines.
    static QString diagnosticsBlock(const QString& shortVersion, const QString& build, const QString& systemName,
                                    const QString& systemVersion, const QString& architecture);
    // The running system as os-release names it ("Debian GNU/Linux", "12") and the CPU.
    static QString runningDiagnostics(const QString& shortVersion, const QString& build);
    static QString supportMailBody(const QString& diagnostics);
    // mailto:<address>?subject=…&body=…; none without an address.
    static std::optional<QUrl> supportMailURL(const QString& address, const QString& diagnostics);
    // A trimmed version text, or "—" when blank.
    static QString displayVersion(const QString& value);
};
