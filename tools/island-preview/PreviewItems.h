#pragma once

// Finding a scene's parts by object name, for the preview scenes that script the island's views.
#include <QList>
#include <QQuickItem>
#include <QString>

namespace preview {

// The first item named `name` in `item`'s visual tree (depth first), or null.
inline QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (!item || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// Every item named `name` in `item`'s visual tree, depth first.
inline QList<QQuickItem*> findItems(QQuickItem* item, const QString& name)
{
    QList<QQuickItem*> found;
    if (!item)
        return found;
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem* child : item->childItems())
        found += findItems(child, name);
    return found;
}

} // namespace preview
