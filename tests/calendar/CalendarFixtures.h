/*
 * Builds the inputs of calendar tests: instants, events and iCalendar text, and puts that text on
 * disk. Nothing here keeps state; the bytes from calendar() are what write() is usually given.
 */
#pragma once

#include "features/calendar/CalendarLiveEvent.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

// Small builders for calendar tests: instants in a named zone, events and .ics files.
struct CalendarFixtures {
    static QDateTime at(const char* zone, int y, int mo, int d, int h, int mi, int s = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(zone));
    }
    static QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()); }

    static CalendarLiveEvent event(const QString& id, const QDateTime& start, const QDateTime& end, bool allDay = false)
    {
        CalendarLiveEvent e;
        e.id = id;
        e.title = QStringLiteral("Event ") + id;
        e.startDate = start;
        e.endDate = end;
        e.calendarName = QStringLiteral("Work");
        e.isAllDay = allDay;
        return e;
    }

    // A VCALENDAR wrapping `body` (VEVENTs, VTIMEZONEs) with CRLF line ends.
    static QByteArray calendar(const QByteArray& body, const QByteArray& header = {})
    {
        // Header and body are joined as they are, so each must end with its own line feed when not
        // empty. They must use bare line feeds, since an existing CRLF would become CR CR LF
        // below.
        QByteArray text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Kalvor tests//EN\n" + header + body + "END:VCALENDAR\n";
        text.replace("\n", "\r\n");
        return text;
    }

    static bool write(const QString& path, const QByteArray& data)
    {
        // Missing parent folders are created first, because opening a file for writing does not
        // make them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return file.write(data) == data.size();
    }
};
