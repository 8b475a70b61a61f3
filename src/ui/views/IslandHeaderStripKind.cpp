/*
 * Gives a strip its text name and its hash, both built from case and payload.
 */
#include "IslandHeaderStripKind.h"

#include <QHash>

QString IslandHeaderStripKind::identity() const
{
    if (kind == Kind::Update)
        return QStringLiteral("update:") + version;
    return guideTip ? QStringLiteral("commands-tip") : QStringLiteral("commands");
}

size_t qHash(const IslandHeaderStripKind& kind, size_t seed)
{
    // Covers the same fields as operator==, so equal kinds hash alike.
    return qHashMulti(seed, int(kind.kind), kind.guideTip, kind.version);
}
