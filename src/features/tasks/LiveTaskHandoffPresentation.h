#pragma once

#include <QList>
#include <QUuid>

// How the Tasks tab lands when the user follows the Live card into it: open one task's detail,
// or show the list with some tasks highlighted (ids in priority order).
struct LiveTaskHandoffPresentation {
    enum class Kind { OpenDetail,
                      HighlightList };
    Kind kind = Kind::HighlightList;
    QList<QUuid> taskIDs; // exactly one for OpenDetail

    static LiveTaskHandoffPresentation openDetail(const QUuid& id) { return {Kind::OpenDetail, {id}}; }
    static LiveTaskHandoffPresentation highlightList(QList<QUuid> ids) { return {Kind::HighlightList, std::move(ids)}; }

    bool operator==(const LiveTaskHandoffPresentation&) const = default;
};
