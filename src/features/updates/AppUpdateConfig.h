#pragma once

#include <QString>
#include <QUrl>

// The build's update settings: the feed's address (a build without one never checks) and the
// public key release files are signed with.
struct AppUpdateConfig {
    QUrl feedURL;
    // Base64 of the 32-byte Ed25519 public key; empty: nothing downloaded can be verified.
    QByteArray publicKeyBase64;

    bool hasFeed() const { return feedURL.isValid() && !feedURL.isEmpty(); }
    // The build's own settings (KALVOR_UPDATE_FEED_URL, KALVOR_UPDATE_PUBLIC_KEY).
    static AppUpdateConfig fromBuild();
};
