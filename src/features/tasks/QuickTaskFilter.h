#pragma once

#include <QMetaType>
#include <QString>
#include <array>
#include <optional>

// The Tasks tab's three filters, in display order.
enum class QuickTaskFilter { Today,
                             Upcoming,
                             Completed };

struct QuickTaskFilters {
    static constexpr std::array<QuickTaskFilter, 3> all{QuickTaskFilter::Today, QuickTaskFilter::Upcoming, QuickTaskFilter::Completed};
    // "Today", "Upcoming", "Completed": the identity and the chip's title.
    static QString rawValue(QuickTaskFilter filter);
    // Exact, case-sensitive match.
    static std::optional<QuickTaskFilter> fromRawValue(const QString& raw);
    // "1", "2", "3": the digit shown beside the chip.
    static QString keyboardShortcutLabel(QuickTaskFilter filter);
    static int index(QuickTaskFilter filter) { return int(filter); }
};

Q_DECLARE_METATYPE(QuickTaskFilter)
