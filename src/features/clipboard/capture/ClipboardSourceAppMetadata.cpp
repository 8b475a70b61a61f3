/*
 * Works out which application a clip is credited to and packs its name, identifier and icon into
 * one record. A choice between two candidates comes first, and the chosen application's fields
 * then pass through one builder that refuses a blank name. Clips from another device get a fixed
 * record instead, which skips that builder and draws its own icon. That record is the only state
 * kept here, made on first use and shared afterwards.
 */
#include "ClipboardSourceAppMetadata.h"

#include "platform/ApplicationTracker.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

std::optional<ApplicationInfo> ClipboardSourceAppMetadata::preferredSourceApplication(const std::optional<ApplicationInfo>& frontmost,
                                                                                      const std::optional<ApplicationInfo>& fallback,
                                                                                      const ApplicationTracker& tracker)
{
    // The list order is the priority: when both qualify, the frontmost wins. A candidate that has
    // quit or is this application is passed over without ending the search, so the fallback still
    // gets its turn.
    for (const std::optional<ApplicationInfo>& candidate : {frontmost, fallback}) {
        if (candidate && tracker.isRunning(*candidate) && !tracker.isOwnApplication(*candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<ClipboardSourceAppMetadata> ClipboardSourceAppMetadata::capture(const std::optional<ApplicationInfo>& frontmost,
                                                                              const std::optional<ApplicationInfo>& fallback,
                                                                              const ApplicationTracker& tracker)
{
    const std::optional<ApplicationInfo> application = preferredSourceApplication(frontmost, fallback, tracker);
    if (!application)
        return std::nullopt;
    return make(application->name, application->desktopFileId, application->iconPng);
}

std::optional<ClipboardSourceAppMetadata> ClipboardSourceAppMetadata::make(const QString& name, const QString& bundleIdentifier, const QByteArray& iconPng)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    ClipboardSourceAppMetadata metadata;
    metadata.name = trimmed;
    // An empty identifier or icon stays an absent value instead of a present but empty one, so a
    // record with nothing but a name is valid.
    if (!bundleIdentifier.isEmpty())
        metadata.bundleIdentifier = bundleIdentifier;
    if (!iconPng.isEmpty())
        metadata.iconData = iconPng;
    return metadata;
}

const ClipboardSourceAppMetadata& ClipboardSourceAppMetadata::remote()
{
    // Initialised on the first call, so the icon is drawn once; later calls return the same
    // object.
    static const ClipboardSourceAppMetadata metadata{QString::fromLatin1(remoteName), QString::fromLatin1(remoteBundleIdentifier),
                                                     renderRemoteIconData(iconSize)};
    return metadata;
}

bool ClipboardSourceAppMetadata::isRemoteSource(const std::optional<QString>& bundleIdentifier, const std::optional<QString>& appName)
{
    // A matching identifier settles it whatever the name says. Otherwise the name is compared
    // exactly, including upper and lower case.
    if (bundleIdentifier && *bundleIdentifier == QLatin1String(remoteBundleIdentifier))
        return true;
    return appName && *appName == QLatin1String(remoteName);
}

std::optional<QByteArray> ClipboardSourceAppMetadata::renderRemoteIconData(int size)
{
    // A size of zero or less becomes one pixel, because an image without area would be null.
    const int side = std::max(1, size);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    // A new QImage holds uninitialised pixels, so it is cleared before the first antialiased edge
    // blends with it.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is encoded below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QColor white(Qt::white);
        white.setAlphaF(0.88f);
        const double s = side;
        // The line is 5 % of the side but at least one pixel: 4.8 at 96 pixels, while 0.8 at 16
        // pixels is raised to 1.
        const double stroke = std::max(1.0, s * 0.05);
        painter.setPen(QPen(white, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // A laptop (screen and base) and a phone beside it, filling 78 % of the square, centred.
        const double unit = s * 0.78 / 10.0;
        // The drawing lives on a grid 10 units wide and 7 high. At 96 pixels a unit is 7.488, so
        // the grid starts at (10.56, 21.792) and at() maps grid points from there.
        const QPointF origin((s - 10 * unit) / 2, (s - 7 * unit) / 2);
        const auto at = [&](double x, double y) { return origin + QPointF(x * unit, y * unit); };
        painter.drawRoundedRect(QRectF(at(0.8, 0.5), at(7.2, 5.2)), unit * 0.4, unit * 0.4);
        painter.drawLine(at(0, 6.3), at(8.0, 6.3));
        painter.setBrush(QColor(0, 0, 0, 0));
        painter.drawRoundedRect(QRectF(at(7.6, 2.4), at(10, 7)), unit * 0.4, unit * 0.4);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}
