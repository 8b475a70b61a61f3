#include "LocalizedDateText.h"

#include <unicode/dtptngen.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QHash>
#include <QMutex>
#include <map>
#include <memory>

namespace {
// The zone ICU knows by the calendar's zone name, or nothing for a zone it does not know by name
// (an offset-only zone).
icu::TimeZone* namedZone(const QByteArray& id)
{
    icu::TimeZone* zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData()));
    icu::UnicodeString resolved;
    zone->getID(resolved);
    if (resolved == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID, -1, US_INV)) {
        delete zone;
        return nullptr;
    }
    return zone;
}

// A formatter for one locale, skeleton and zone. Making one loads locale data and parses the
// pattern, so each thread keeps the ones it made (a formatter is not shared between threads).
struct Formatter {
    std::unique_ptr<icu::SimpleDateFormat> format;
    // False for a zone ICU does not know by name: its offset at each moment is set per text.
    bool hasNamedZone = false;
};

Formatter* formatterFor(const UserCalendar& calendar, const char* skeleton)
{
    thread_local std::map<QString, Formatter> formatters;
    const QByteArray zoneID = calendar.timeZone.id();
    const QString localeName = calendar.locale.name();
    const QString key = localeName + QLatin1Char('|') + QLatin1String(skeleton) + QLatin1Char('|') + QString::fromLatin1(zoneID);
    const auto found = formatters.find(key);
    if (found != formatters.end())
        return &found->second;
    const icu::Locale locale(localeName.toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(LocalizedDateText::bestPattern(locale, skeleton), locale, status);
    if (U_FAILURE(status))
        return nullptr;
    Formatter formatter;
    if (icu::TimeZone* zone = namedZone(zoneID)) {
        format->adoptTimeZone(zone);
        formatter.hasNamedZone = true;
    }
    formatter.format = std::move(format);
    // A handful of locales, skeletons and zones in practice; a bound all the same.
    if (formatters.size() >= 64)
        formatters.clear();
    return &formatters.insert_or_assign(key, std::move(formatter)).first->second;
}
}

QString LocalizedDateText::format(const QDateTime& instant, const char* skeleton, const UserCalendar& calendar)
{
    Formatter* formatter = formatterFor(calendar, skeleton);
    if (!formatter)
        return instant.toTimeZone(calendar.timeZone).toString(Qt::ISODate);
    if (!formatter->hasNamedZone) {
        // A zone ICU does not know by name: use its offset at that moment.
        formatter->format->adoptTimeZone(new icu::SimpleTimeZone(calendar.timeZone.offsetFromUtc(instant) * 1000,
                                                                 icu::UnicodeString::fromUTF8(calendar.timeZone.id().constData())));
    }
    icu::UnicodeString text;
    formatter->format->format(UDate(instant.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Best patterns per locale and skeleton; building a pattern generator loads locale data, so it is
// done once per pair.
icu::UnicodeString LocalizedDateText::bestPattern(const icu::Locale& locale, const char* skeleton)
{
    static QMutex mutex;
    static QHash<QString, icu::UnicodeString> cache;
    const QString key = QString::fromLatin1(locale.getName()) + QLatin1Char('|') + QLatin1String(skeleton);
    QMutexLocker locker(&mutex);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    icu::UnicodeString pattern;
    if (U_SUCCESS(status))
        pattern = generator->getBestPattern(icu::UnicodeString(skeleton, -1, US_INV), status);
    if (U_FAILURE(status) || pattern.isEmpty())
        pattern = icu::UnicodeString(skeleton, -1, US_INV);
    cache.insert(key, pattern);
    return pattern;
}
