#pragma once

#include "platform/ApplicationInfo.h"

#include <QByteArray>
#include <QString>
#include <optional>

class ApplicationTracker;

// The application a clip came from: its display name, its desktop-file id and a 96-pixel PNG of
// its icon.
struct ClipboardSourceAppMetadata {
    static constexpr int iconSize = 96;
    static constexpr const char* remoteBundleIdentifier = "com.apple.icloud.clipboard";
    static constexpr const char* remoteName = "iCloud";

    QString name;
    std::optional<QString> bundleIdentifier;
    std::optional<QByteArray> iconData;

    bool operator==(const ClipboardSourceAppMetadata&) const = default;

    // The first candidate that exists, still runs and is not this application.
    static std::optional<ApplicationInfo> preferredSourceApplication(const std::optional<ApplicationInfo>& frontmost,
                                                                     const std::optional<ApplicationInfo>& fallback,
                                                                     const ApplicationTracker& tracker);
    static std::optional<ClipboardSourceAppMetadata> capture(const std::optional<ApplicationInfo>& frontmost,
                                                             const std::optional<ApplicationInfo>& fallback,
                                                             const ApplicationTracker& tracker);
    // Nothing when the name is missing or blank; the name is trimmed.
    static std::optional<ClipboardSourceAppMetadata> make(const QString& name, const QString& bundleIdentifier, const QByteArray& iconPng);

    // The source of clips that arrived from another device.
    static const ClipboardSourceAppMetadata& remote();
    // A clip came from another device when its identifier or (failing that) its name says so.
    static bool isRemoteSource(const std::optional<QString>& bundleIdentifier, const std::optional<QString>& appName);
    // The remote source's icon: two devices drawn in translucent white on a clear square.
    static std::optional<QByteArray> renderRemoteIconData(int size);
};
