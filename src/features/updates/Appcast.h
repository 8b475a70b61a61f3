#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// One release offered by the update feed.
struct AppcastItem {
    QString version;        // compared with the running version
    QString displayVersion; // shown to people (the version when the feed gives none)
    QUrl releasePage;       // https only; may be empty
    QString releaseNotes;   // plain text, trimmed and capped
    QUrl enclosureURL;      // https (or http to a loopback address); empty: no package
    qint64 enclosureLength = 0;
    QString enclosureType;
    QByteArray signature; // the package's Ed25519 signature (64 bytes)

    bool hasEnclosure() const { return !enclosureURL.isEmpty(); }
};

// The update feed: an RSS 2.0 document whose items carry the release in the "kalvor" namespace
// (docs/updates.md). Feed texts are data: trimmed, capped, never markup.
struct Appcast {
    static constexpr const char* namespaceUri = "https://kalvor.app/xmlns/appcast";
    static constexpr int maxItems = 500;
    static constexpr int maxTextLength = 4000;
    static constexpr int maxVersionLength = 64;
    static constexpr qint64 maxPackageBytes = 1024LL * 1024 * 1024;

    // The items, or none with a reason when the document is not a usable feed.
    static std::optional<QList<AppcastItem>> parse(const QByteArray& xml, QString* error);
    // The newest item newer than `running` and not `skipped`; none when there is none.
    static std::optional<AppcastItem> bestUpdate(const QList<AppcastItem>& items, const QString& running,
                                                 const QString& skipped);
    // https, or http to a loopback address (tests serve feeds locally).
    static bool isAllowedURL(const QUrl& url);
};
