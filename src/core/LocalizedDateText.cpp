#include "LocalizedDateText.h"

#include <unicode/dtptngen.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QHash>
#include <QMutex>
#include <memory>

namespace {
icu::TimeZone* icuZone(const UserCalendar& calendar, const QDateTime& instant)
{
    const QByteArray id = calendar.timeZone.id();
    icu::TimeZone* zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData()));
    icu::UnicodeString resolved;
    zone->getID(resolved);
    if (resolved == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID, -1, US_INV)) {
        // A zone ICU does not know by name (an offset-only zone): use its offset at that moment.
        delete zone;
        zone = new icu::SimpleTimeZone(calendar.timeZone.offsetFromUtc(instant) * 1000, icu::UnicodeString::fromUTF8(id.constData()));
    }
    return zone;
}
}

QString LocalizedDateText::format(const QDateTime& instant, const char* skeleton, const UserCalendar& calendar)
{
    const icu::Locale locale(calendar.locale.name().toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(LocalizedDateText::bestPattern(locale, skeleton), locale, status);
    if (U_FAILURE(status))
        return instant.toTimeZone(calendar.timeZone).toString(Qt::ISODate);
    formatter.adoptTimeZone(icuZone(calendar, instant));
    icu::UnicodeString text;
    formatter.format(UDate(instant.toMSecsSinceEpoch()), text);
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
