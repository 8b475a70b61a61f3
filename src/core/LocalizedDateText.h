#pragma once

#include "core/UserCalendar.h"

#include <QDateTime>
#include <QString>

#include <unicode/locid.h>
#include <unicode/unistr.h>

// Dates written the way a locale writes a set of fields: an ICU skeleton ("EEEE", "MMMd",
// "jmm"...) becomes the locale's best pattern, formatted in the calendar's zone.
struct LocalizedDateText {
    static QString format(const QDateTime& instant, const char* skeleton, const UserCalendar& calendar);
    // The locale's best pattern for `skeleton` (the skeleton itself when ICU has none); cached
    // per pair, safe from any thread.
    static icu::UnicodeString bestPattern(const icu::Locale& locale, const char* skeleton);
};
