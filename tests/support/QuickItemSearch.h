#pragma once

// Finding a view's parts by object name in the item tree, for the view tests. Items made by
// repeaters and loaders are found through the item tree, not through QObject children.
#include <QQuickItem>
#include <QString>

namespace QuickItemSearch {
// The first item named `name` in `item`'s visual tree (depth first), or null.
inline QQuickItem* findIn(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findIn(child, name))
            return found;
    return nullptr;
}
} // namespace QuickItemSearch
