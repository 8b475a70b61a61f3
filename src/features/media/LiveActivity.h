#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// A generic activity record the island header can show (title and subtitle of the first one).
struct LiveActivity {
    enum class ActivityKind { System,
                              Calendar,
                              Timer,
                              Custom };

    QUuid id;
    ActivityKind kind = ActivityKind::Custom;
    QString title;
    QString subtitle;
    std::optional<double> progress;
    QString symbolName;
    QString accentName;
    QDateTime updatedAt;

    bool operator==(const LiveActivity&) const = default;
};
