#pragma once

#include "QuickTaskCalendar.h"

#include <QDateTime>
#include <QList>
#include <QString>

// A date or time written the way the calendar's locale writes a set of fields (an ICU skeleton:
// "yMMMd", "jmm"), with where each field stands in the text, so an editor can mark and step the
// field under the caret. Order, separators, digits and the 12- or 24-hour clock are the locale's.
struct QuickTaskDateFieldText {
    enum class Field { Day,
                       Month,
                       Year,
                       Hour,
                       Minute,
                       DayPeriod };
    struct Span {
        Field field = Field::Day;
        int start = 0;
        int length = 0;
        bool operator==(const Span&) const = default;
    };
    QString text;
    // The editable fields in the order the text shows them.
    QList<Span> spans;

    static QuickTaskDateFieldText format(const QDateTime& instant, const char* skeleton, const QuickTaskCalendar& calendar);
    // Whether the locale writes the time with a day period (a 12-hour clock).
    static bool usesDayPeriod(const QuickTaskCalendar& calendar);
};
