#pragma once

#include "core/UserCalendar.h"

#include <QDateTime>
#include <QString>

// Dates written the way a locale writes a set of fields: an ICU skeleton ("EEEE", "MMMd",
// "jmm"...) becomes the locale's best pattern, formatted in the calendar's zone.
struct LocalizedDateText {
    static QString format(const QDateTime& instant, const char* skeleton, const UserCalendar& calendar);
};
