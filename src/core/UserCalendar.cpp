#include "UserCalendar.h"

UserCalendar UserCalendar::current()
{
    const QLocale locale = QLocale::system();
    return UserCalendar{QTimeZone::systemTimeZone(), locale, locale.firstDayOfWeek()};
}

UserCalendar UserCalendar::make(const QByteArray& ianaZone, const QString& localeName)
{
    const QLocale locale(localeName);
    return UserCalendar{QTimeZone(ianaZone), locale, locale.firstDayOfWeek()};
}

QDate UserCalendar::day(const QDateTime& instant) const
{
    return instant.toTimeZone(timeZone).date();
}

QDateTime UserCalendar::startOfDay(const QDate& date) const
{
    return date.startOfDay(timeZone);
}

std::optional<QDateTime> UserCalendar::addingDays(const QDateTime& instant, int days) const
{
    const QDateTime local = instant.toTimeZone(timeZone);
    const QDate targetDate = local.date().addDays(days);
    if (!targetDate.isValid())
        return std::nullopt;
    QDateTime result(targetDate, local.time(), timeZone);
    if (result.isValid())
        return result;
    // The wall time falls into a spring-forward gap: read it with the offset in force before the
    // gap (the offset of the same wall time a day earlier), which moves it forward by the gap.
    const QDateTime dayBefore(targetDate.addDays(-1), local.time(), timeZone);
    if (!dayBefore.isValid())
        return std::nullopt;
    const qint64 wallAsUtc = QDateTime(targetDate, local.time(), Qt::UTC).toMSecsSinceEpoch();
    result = QDateTime::fromMSecsSinceEpoch(wallAsUtc - qint64(timeZone.offsetFromUtc(dayBefore)) * 1000, timeZone);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

QDate UserCalendar::firstDayOfWeekContaining(const QDate& date) const
{
    const int offset = (date.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
    return date.addDays(-offset);
}

QDateTime UserCalendar::startOfWeek(const QDateTime& instant) const
{
    return startOfDay(firstDayOfWeekContaining(day(instant)));
}
