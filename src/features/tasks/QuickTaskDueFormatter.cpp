#include "QuickTaskDueFormatter.h"

#include <unicode/dtptngen.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QHash>
#include <QMutex>
#include <cmath>
#include <memory>

namespace {
const char* skeletonFor(QuickTaskDueFormatter::DateFormat format)
{
    switch (format) {
    case QuickTaskDueFormatter::DateFormat::Full:
        return "EEEMMMdjmm";
    case QuickTaskDueFormatter::DateFormat::Short:
        return "MMMdjmm";
    case QuickTaskDueFormatter::DateFormat::TimeOfDay:
        return "jmm";
    case QuickTaskDueFormatter::DateFormat::Weekday:
        return "EEE";
    case QuickTaskDueFormatter::DateFormat::MonthAndDay:
        return "MMMd";
    }
    return "MMMdjmm";
}

// Best patterns per locale and skeleton; building a pattern generator loads locale data, so it is
// done once per pair.
icu::UnicodeString patternFor(const icu::Locale& locale, const char* skeleton)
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

icu::TimeZone* icuZone(const QuickTaskCalendar& calendar, const QDateTime& instant)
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

qint64 roundedHalfAway(double value)
{
    return qint64(std::round(value));
}
}

QString QuickTaskDueFormatter::formatDate(const QDateTime& instant, DateFormat format, const QuickTaskCalendar& calendar)
{
    const icu::Locale locale(calendar.locale.name().toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(patternFor(locale, skeletonFor(format)), locale, status);
    if (U_FAILURE(status))
        return instant.toTimeZone(calendar.timeZone).toString(Qt::ISODate);
    formatter.adoptTimeZone(icuZone(calendar, instant));
    icu::UnicodeString text;
    formatter.format(UDate(instant.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString QuickTaskDueFormatter::displayText(const QuickTask& task, const QDateTime& now, const QuickTaskCalendar& calendar)
{
    const std::optional<QDateTime> due = task.effectiveDueDate();
    if (!due)
        return QStringLiteral("No due date");
    if (task.isCompleted())
        return QStringLiteral("Completed");
    const double delta = double(now.msecsTo(*due)) / 1000.0;
    const double absolute = std::abs(delta);
    if (absolute < 60)
        return delta < 0 ? QStringLiteral("Due now") : QStringLiteral("now");
    const qint64 minutes = roundedHalfAway(absolute / 60);
    const qint64 hours = roundedHalfAway(absolute / 3600);
    if (minutes <= 59)
        return delta > 0 ? QStringLiteral("in %1m").arg(minutes) : QStringLiteral("%1m late").arg(minutes);
    if (hours <= 23)
        return delta > 0 ? QStringLiteral("in %1h").arg(hours) : QStringLiteral("%1h late").arg(hours);
    if (delta < 0)
        return QStringLiteral("Overdue");
    const QDate dueDay = calendar.day(*due);
    const QDate today = calendar.day(now);
    if (dueDay == today)
        return QStringLiteral("today");
    if (dueDay == today.addDays(1))
        return QStringLiteral("tomorrow");
    return formatDate(*due, DateFormat::Short, calendar);
}

QString QuickTaskDueFormatter::detailText(const QuickTask& task, const QDateTime& now, const QuickTaskCalendar& calendar)
{
    const QString dot = QString::fromUtf8(separator);
    if (task.archivedAt)
        return QStringLiteral("Archived") + dot + formatDate(*task.archivedAt, DateFormat::Full, calendar);
    if (task.completedAt)
        return QStringLiteral("Completed") + dot + formatDate(*task.completedAt, DateFormat::Full, calendar);
    const std::optional<QDateTime> due = task.effectiveDueDate();
    if (!due)
        return QStringLiteral("No due date");
    return displayText(task, now, calendar) + dot + formatDate(*due, DateFormat::Full, calendar);
}

QString QuickTaskDueFormatter::listAccessoryText(const QuickTask& task, QuickTaskFilter filter, const QDateTime& now,
                                                 const QuickTaskCalendar& calendar)
{
    if (filter == QuickTaskFilter::Completed) {
        if (task.archivedAt)
            return historyListTimestamp(*task.archivedAt, now, calendar);
        if (task.completedAt)
            return historyListTimestamp(*task.completedAt, now, calendar);
    }
    return displayText(task, now, calendar);
}

QString QuickTaskDueFormatter::historyListTimestamp(const QDateTime& instant, const QDateTime& now, const QuickTaskCalendar& calendar)
{
    const QDate day = calendar.day(instant);
    const QDate today = calendar.day(now);
    if (day == today)
        return formatDate(instant, DateFormat::TimeOfDay, calendar);
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    if (calendar.firstDayOfWeekContaining(day) == calendar.firstDayOfWeekContaining(today))
        return formatDate(instant, DateFormat::Weekday, calendar);
    return formatDate(instant, DateFormat::MonthAndDay, calendar);
}
