#pragma once

// Finding a view's parts by object name, for the benchmarks that drive Qt Quick views in their
// own process.
#include <QQuickItem>
#include <QString>

namespace bench {

// The first item named `name` in `item`'s visual tree (depth first), or null.
inline QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// How many items in `item`'s visual tree, itself included, are named `name`.
inline int countItems(QQuickItem* item, const QString& name)
{
    if (!item)
        return 0;
    int count = item->objectName() == name ? 1 : 0;
    for (QQuickItem* child : item->childItems())
        count += countItems(child, name);
    return count;
}

} // namespace bench
