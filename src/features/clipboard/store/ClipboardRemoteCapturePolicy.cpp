/*
 * Judges a clip by its kind and preview text to tell whether it only lists type identifiers, and
 * leaves the remote-source question to ClipboardSourceAppMetadata.
 */
#include "ClipboardRemoteCapturePolicy.h"

#include "features/clipboard/capture/ClipboardSourceAppMetadata.h"

bool ClipboardRemoteCapturePolicy::isIncompletePlaceholder(const ClipboardItem& item)
{
    if (item.kind != ClipboardItem::Kind::Unknown)
        return false;
    if (!item.preview)
        return true;
    const QString trimmed = item.preview->trimmed();
    if (trimmed.isEmpty())
        return true;
    const QString publicPrefix = QStringLiteral("public.");
    const QString systemPrefix = QStringLiteral("com.apple.");
    // With several lines, an identifier anywhere is enough, so a heading above "public.png" still
    // counts; a single line has to start with one.
    if (trimmed.contains(QLatin1Char('\n')) && (trimmed.contains(publicPrefix) || trimmed.contains(systemPrefix)))
        return true;
    return trimmed.startsWith(publicPrefix) || trimmed.startsWith(systemPrefix);
}

bool ClipboardRemoteCapturePolicy::isRemoteSource(
    const std::optional<QString>& bundleIdentifier, const std::optional<QString>& appName)
{
    return ClipboardSourceAppMetadata::isRemoteSource(bundleIdentifier, appName);
}
