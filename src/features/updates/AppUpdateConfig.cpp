/*
 * Copies two build-time macros into an AppUpdateConfig; an empty feed address leaves feedURL
 * unset, so hasFeed() answers false.
 */
#include "AppUpdateConfig.h"

#ifndef KALVOR_UPDATE_FEED_URL
#define KALVOR_UPDATE_FEED_URL ""
#endif
#ifndef KALVOR_UPDATE_PUBLIC_KEY
#define KALVOR_UPDATE_PUBLIC_KEY ""
#endif

AppUpdateConfig AppUpdateConfig::fromBuild()
{
    AppUpdateConfig config;
    const QString feed = QStringLiteral(KALVOR_UPDATE_FEED_URL);
    if (!feed.isEmpty())
        config.feedURL = QUrl(feed);
    config.publicKeyBase64 = QByteArrayLiteral(KALVOR_UPDATE_PUBLIC_KEY);
    return config;
}
