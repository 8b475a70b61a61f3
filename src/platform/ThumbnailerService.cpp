/*
 * Both functions pick by order: one walks a size table from small to large, the other takes a
 * type's names in the caller's order.
 */
#include "ThumbnailerService.h"

#include <QStringList>

#include <array>
#include <utility>

QString ThumbnailerService::flavorFor(const QStringList& offered, int pixelSize)
{
    static constexpr std::array<std::pair<const char*, int>, 4> flavors{
        {{"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}}};
    QString largest;
    for (const auto& [name, edge] : flavors) {
        const QString flavor = QString::fromLatin1(name);
        if (!offered.contains(flavor))
            continue;
        if (edge >= pixelSize)
            return flavor;
        // Sizes ascend, so the last one kept is the largest offered: 300 with "normal" and "large"
        // offered gives "large".
        largest = flavor;
    }
    return largest;
}

QString ThumbnailerService::supportedName(const QStringList& mimeTypes, const QStringList& supported)
{
    for (const QString& name : mimeTypes) {
        if (!name.isEmpty() && supported.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return {};
}
