#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <optional>

// The calendar that task and calendar decisions and texts are made in: the user's time zone, the locale that
// formats dates and the first day of the week that locale uses. Policies receive it as an
// argument and never read the system themselves; stores pass `current()`, tests pin one.
struct UserCalendar {
    QTimeZone timeZone = QTimeZone::utc();
    QLocale locale = QLocale::c();
    Qt::DayOfWeek firstDayOfWeek = Qt::Monday;

    // The user's calendar right now: the system time zone and the system locale.
    static UserCalendar current();
    // A calendar for a named IANA zone and locale name ("Europe/Berlin", "de_DE"); the first
    // weekday comes from the locale.
    static UserCalendar make(const QByteArray& ianaZone, const QString& localeName);

    // The calendar day an instant falls on.
    QDate day(const QDateTime& instant) const;
    bool isSameDay(const QDateTime& a, const QDateTime& b) const { return day(a) == day(b); }
    // The first instant of `date` (after a daylight-saving gap at midnight when there is one).
    QDateTime startOfDay(const QDate& date) const;
    // The same wall-clock time `days` calendar days later (23 or 25 hours across a
    // daylight-saving change). A wall time that does not exist on the target day moves forward
    // by the gap. Nothing when the result cannot be formed.
    std::optional<QDateTime> addingDays(const QDateTime& instant, int days) const;
    // The first instant of the week (starting on `firstDayOfWeek`) that contains `instant`.
    QDateTime startOfWeek(const QDateTime& instant) const;
    QDate firstDayOfWeekContaining(const QDate& date) const;

    bool operator==(const UserCalendar&) const = default;
};
