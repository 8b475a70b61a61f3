/*
 * Formats an instant with ICU in the calendar's locale and time zone, and records where the
 * editable fields landed in the text. A skeleton becomes a locale pattern, the formatter reports
 * field positions, and fieldOf filters and maps them to spans. The day period check reads the same
 * kind of pattern without formatting anything.
 */
#include "QuickTaskDateFieldText.h"

#include "core/LocalizedDateText.h"

#include <unicode/dtptngen.h>
#include <unicode/fpositer.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QHash>
#include <memory>
#include <optional>

namespace {
// Several ICU fields fold into one: all four hour numberings (0-23, 1-24, 0-11, 1-12) become Hour.
// Fields an editor cannot step, such as a weekday, give nothing and get no span.
std::optional<QuickTaskDateFieldText::Field> fieldOf(int32_t icuField)
{
    using F = QuickTaskDateFieldText::Field;
    switch (icuField) {
    case UDAT_DATE_FIELD:
        return F::Day;
    case UDAT_MONTH_FIELD:
    case UDAT_STANDALONE_MONTH_FIELD:
        return F::Month;
    case UDAT_YEAR_FIELD:
    case UDAT_EXTENDED_YEAR_FIELD:
        return F::Year;
    case UDAT_HOUR_OF_DAY0_FIELD:
    case UDAT_HOUR_OF_DAY1_FIELD:
    case UDAT_HOUR0_FIELD:
    case UDAT_HOUR1_FIELD:
        return F::Hour;
    case UDAT_MINUTE_FIELD:
        return F::Minute;
    case UDAT_AM_PM_FIELD:
    case UDAT_AM_PM_MIDNIGHT_NOON_FIELD:
    case UDAT_FLEXIBLE_DAY_PERIOD_FIELD:
        return F::DayPeriod;
    default:
        return std::nullopt;
    }
}

icu::Locale icuLocale(const QuickTaskCalendar& calendar)
{
    return icu::Locale(calendar.locale.name().toLatin1().constData());
}
} // namespace

QuickTaskDateFieldText QuickTaskDateFieldText::format(const QDateTime& instant, const char* skeleton, const QuickTaskCalendar& calendar)
{
    QuickTaskDateFieldText result;
    const icu::Locale locale = icuLocale(calendar);
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(LocalizedDateText::bestPattern(locale, skeleton), locale, status);
    if (U_FAILURE(status)) {
        // Without a usable formatter the text is still readable ISO in the right zone, but has no
        // spans to step through.
        result.text = instant.toTimeZone(calendar.timeZone).toString(Qt::ISODate);
        return result;
    }
    const QByteArray zoneID = calendar.timeZone.id();
    // The formatter takes ownership of the zone. Without this call it would use ICU's default zone
    // instead of the calendar's.
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneID.constData())));
    icu::UnicodeString text;
    icu::FieldPositionIterator positions;
    formatter.format(UDate(instant.toMSecsSinceEpoch()), text, &positions, status);
    // Both string types hold UTF-16, so ICU's positions index the QString directly.
    result.text = QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
    icu::FieldPosition position;
    // ICU gives an end index, a span needs a length: in "Mar 5, 2025" the year runs from 7 to 11
    // and becomes start 7, length 4.
    while (positions.next(position)) {
        if (const auto field = fieldOf(position.getField()))
            result.spans.append({*field, position.getBeginIndex(), position.getEndIndex() - position.getBeginIndex()});
    }
    return result;
}

bool QuickTaskDateFieldText::usesDayPeriod(const QuickTaskCalendar& calendar)
{
    // In a skeleton, j stands for the locale's preferred hour format, so the resulting pattern
    // reveals the clock.
    const icu::UnicodeString pattern = LocalizedDateText::bestPattern(icuLocale(calendar), "jmm");
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        // Quoted text is literal: in "HH 'h' mm" the h is a plain letter, not a 12-hour field. A
        // doubled quote toggles twice and changes nothing.
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && (c == u'h' || c == u'K'))
            return true;
    }
    return false;
}
