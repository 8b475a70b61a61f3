/*
 * Holds one instant and derives the date and time texts, their segments and the selected day from
 * it on demand, so nothing but the selection has to be kept in step. Edits from keys, typed digits
 * or the month grid convert the instant to wall time in the calendar's zone, change one part, and
 * pass back through wallTime and setSelection, which announces the change. Focus is separate
 * state: the focused part decides which segments exist, and the active segment and typed digits
 * have meaning only within it. Composer focus is stored at once but acted on only after appear().
 */
#include "QuickTaskCustomDateTimePickerState.h"

#include "utilities/PropertyAssign.h"
#include <QVariantMap>

namespace {
// The remainder of a negative number is negative in C++, hence the correction: for 1 to 31, 32
// gives offset 0 and so 1, while 0 gives offset -1, then 30, and so 31.
int wrapped(int value, int low, int high)
{
    const int span = high - low + 1;
    int offset = (value - low) % span;
    if (offset < 0)
        offset += span;
    return low + offset;
}

// The instant of a wall time in `zone`. A wall time that does not exist (a daylight-saving gap)
// is read with the offset in force before the gap, which puts it forward by the gap's length.
QDateTime wallTime(const QDate& date, const QTime& time, const QTimeZone& zone)
{
    const QDateTime direct(date, time, zone);
    if (direct.isValid())
        return direct.toUTC();
    // UTC has no clock changes, so an invalid value here means the date itself does not exist, not
    // that the time fell in a gap.
    const QDateTime asUtc(date, time, QTimeZone::utc());
    if (!asUtc.isValid())
        return QDateTime();
    const int offsetBefore = zone.offsetFromUtc(asUtc.addSecs(-12 * 3600));
    return asUtc.addSecs(-offsetBefore);
}

// The number of typed digits that completes a field. The day period also gets 2, but typeDigit
// returns before asking for it.
int digitsOf(QuickTaskDateFieldText::Field field)
{
    return field == QuickTaskDateFieldText::Field::Year ? 4 : 2;
}
} // namespace

QuickTaskCustomDateTimePickerState::QuickTaskCustomDateTimePickerState(QObject* parent)
    : QObject(parent)
{ }

void QuickTaskCustomDateTimePickerState::setStore(QuickTaskStore* store)
{
    if (m_store == store)
        return;
    // The old list must be disconnected before the pointer changes, or its calendar changes would
    // go on redrawing this picker.
    if (m_store)
        disconnect(&m_store->list(), nullptr, this, nullptr);
    m_store = store;
    if (store) {
        // A zone or locale change while the picker is open redraws the same instant.
        connect(&store->list(), &QuickTaskList::calendarChanged, this, [this] {
            emit calendarChanged();
            emit selectionChanged();
        });
    }
    // Both signals are needed: the first covers the store and the first day of the week, the
    // second the texts, pieces and selected day, which are all written in the calendar.
    emit calendarChanged();
    emit selectionChanged();
}

void QuickTaskCustomDateTimePickerState::setCalendar(const QuickTaskCalendar& calendar)
{
    m_pinnedCalendar = calendar;
    emit calendarChanged();
    emit selectionChanged();
}

QuickTaskCalendar QuickTaskCustomDateTimePickerState::calendar() const
{
    if (m_pinnedCalendar)
        return *m_pinnedCalendar;
    return m_store ? m_store->list().calendar() : QuickTaskCalendar::current();
}

// An invalid value is ignored, so a selection once set cannot be cleared. QDateTime compares
// instants, so the same moment given in another zone emits nothing.
void QuickTaskCustomDateTimePickerState::setSelection(const QDateTime& selection)
{
    if (!selection.isValid() || m_selection == selection)
        return;
    m_selection = selection;
    emit selectionChanged();
}

QDate QuickTaskCustomDateTimePickerState::selectedDay() const
{
    return m_selection.isValid() ? calendar().day(m_selection) : QDate();
}

QString QuickTaskCustomDateTimePickerState::monthTitle(int year, int monthIndex) const
{
    // QDate counts months from 1, so index 2 is March; index 12 makes month 13, which is invalid
    // and gives an empty title.
    const QDate first(year, monthIndex + 1, 1);
    if (!first.isValid())
        return QString();
    const QuickTaskCalendar cal = calendar();
    return QuickTaskDateFieldText::format(QDateTime(first, QTime(12, 0), cal.timeZone), "yMMMM", cal).text;
}

QuickTaskDateFieldText QuickTaskCustomDateTimePickerState::dateFields() const
{
    return m_selection.isValid() ? QuickTaskDateFieldText::format(m_selection, "yMMMd", calendar()) : QuickTaskDateFieldText{};
}

QuickTaskDateFieldText QuickTaskCustomDateTimePickerState::timeFields() const
{
    return m_selection.isValid() ? QuickTaskDateFieldText::format(m_selection, "jmm", calendar()) : QuickTaskDateFieldText{};
}

// Cuts the text at the field spans, which must be in order and not overlap. With spans on the
// three fields, "Mar 5, 2026" becomes "Mar" (0), " " (-1), "5" (1), ", " (-1), "2026" (2). The
// index in "segment" is the one focusSegment takes.
QVariantList QuickTaskCustomDateTimePickerState::piecesOf(const QuickTaskDateFieldText& fields) const
{
    QVariantList pieces;
    int at = 0;
    auto literal = [&](int end) {
        if (end > at)
            pieces.append(QVariantMap{{QStringLiteral("text"), fields.text.mid(at, end - at)}, {QStringLiteral("segment"), -1}});
    };
    for (int i = 0; i < fields.spans.size(); ++i) {
        const auto& span = fields.spans[i];
        literal(span.start);
        pieces.append(QVariantMap{{QStringLiteral("text"), fields.text.mid(span.start, span.length)}, {QStringLiteral("segment"), i}});
        at = span.start + span.length;
    }
    literal(int(fields.text.size()));
    return pieces;
}

QList<QuickTaskCustomDateTimePickerState::Field> QuickTaskCustomDateTimePickerState::segments() const
{
    QList<Field> fields;
    if (m_focusedPart.isEmpty())
        return fields;
    // Anything other than "date" can be read as the time here because setFocusedPart lets no other
    // non-empty value in.
    for (const auto& span : (m_focusedPart == QLatin1String("date") ? dateFields() : timeFields()).spans)
        fields.append(span.field);
    return fields;
}

// ---- Focus ----

void QuickTaskCustomDateTimePickerState::setComposerFocus(const QString& focus)
{
    if (m_composerFocus == focus)
        return;
    m_composerFocus = focus;
    emit composerFocusChanged();
    // Before appear() the focus is only remembered; appear() reads the stored value and applies
    // it.
    if (!m_hasAppeared)
        return;
    if (focus == QLatin1String("customDate"))
        setFocusedPart(QStringLiteral("date"));
    else if (focus == QLatin1String("customTime"))
        setFocusedPart(QStringLiteral("time"));
    else
        setFocusedPart(QString());
}

void QuickTaskCustomDateTimePickerState::setReportsFocus(bool reports)
{
    assignProperty(this, m_reportsFocus, reports, &QuickTaskCustomDateTimePickerState::reportsFocusChanged);
}

void QuickTaskCustomDateTimePickerState::setFocusedPart(const QString& part)
{
    const QString normalized = (part == QLatin1String("date") || part == QLatin1String("time")) ? part : QString();
    // Besides keeping the active segment and typed digits, this return ends the round trip with
    // the composer: a reported focus that comes back through setComposerFocus finds the part
    // already focused and is not reported again.
    if (m_focusedPart == normalized)
        return;
    m_focusedPart = normalized;
    m_typed.clear();
    // Reset before the signal below, so that its listeners do not see the new part with the old
    // part's segment index.
    setActiveSegment(0);
    emit focusedPartChanged();
    if (!m_reportsFocus || normalized.isEmpty())
        return;
    emit focusChangeReported(normalized == QLatin1String("date") ? QStringLiteral("customDate") : QStringLiteral("customTime"));
}

void QuickTaskCustomDateTimePickerState::appear()
{
    m_hasAppeared = true;
    if (m_composerFocus == QLatin1String("customDate"))
        setFocusedPart(QStringLiteral("date"));
    else if (m_composerFocus == QLatin1String("customTime"))
        setFocusedPart(QStringLiteral("time"));
}

// Does no range check; callers pass 0 or an index already held within segments().
void QuickTaskCustomDateTimePickerState::setActiveSegment(int segment)
{
    assignProperty(this, m_activeSegment, segment, &QuickTaskCustomDateTimePickerState::activeSegmentChanged);
}

void QuickTaskCustomDateTimePickerState::focusSegment(const QString& part, int segment)
{
    // Must come first: it resets the segment to 0 when the part changes, and segments() depends on
    // the focused part.
    setFocusedPart(part);
    const qsizetype count = segments().size();
    if (count > 0)
        setActiveSegment(qBound(0, segment, int(count - 1)));
    // Needed when the part was already focused, since setFocusedPart then returns before clearing
    // the digits.
    m_typed.clear();
}

// ---- Editing ----

void QuickTaskCustomDateTimePickerState::moveActiveSegment(int delta)
{
    const qsizetype count = segments().size();
    if (count == 0)
        return;
    m_typed.clear();
    // Stops at the ends instead of wrapping: moving left from segment 0 stays at 0, though the
    // typed digits are still dropped.
    setActiveSegment(qBound(0, m_activeSegment + delta, int(count - 1)));
}

void QuickTaskCustomDateTimePickerState::stepActiveSegment(int delta)
{
    const QList<Field> fields = segments();
    if (fields.isEmpty() || !m_selection.isValid())
        return;
    m_typed.clear();
    setSelection(stepped(m_selection, fields.value(m_activeSegment), delta, calendar()));
}

// Collects digits in m_typed and applies the number so far after each key, so typing 2026 into the
// year passes through 2, 20 and 202.
void QuickTaskCustomDateTimePickerState::typeDigit(int digit)
{
    const QList<Field> fields = segments();
    if (fields.isEmpty() || !m_selection.isValid() || digit < 0 || digit > 9)
        return;
    const Field field = fields.value(m_activeSegment);
    if (field == Field::DayPeriod)
        return;
    m_typed.append(QChar(char16_t(u'0' + digit)));
    const int value = m_typed.toInt();
    const QuickTaskCalendar cal = calendar();
    // A number out of range leaves the selection alone but stays in m_typed, so that 0 followed by
    // 5 still sets day 5.
    if (const auto changed = withField(m_selection, field, value, cal))
        setSelection(*changed);
    // A field is also full when one more digit must overshoot: day 4 would become at least 40,
    // above 31, so it moves on at once, while 3 waits. For minutes the limit is 59, so 6 moves on
    // and 5 waits.
    const bool full = m_typed.size() >= digitsOf(field) || (field != Field::Year && value * 10 > (field == Field::Minute ? 59 : 31));
    if (full) {
        m_typed.clear();
        if (m_activeSegment + 1 < fields.size())
            setActiveSegment(m_activeSegment + 1);
    }
}

void QuickTaskCustomDateTimePickerState::chooseDay(const QDate& day)
{
    if (!day.isValid() || !m_selection.isValid() || day.year() < minimumYear || day.year() > maximumYear)
        return;
    const QuickTaskCalendar cal = calendar();
    // The time of day is read in the calendar's zone, the one the new day is combined in; another
    // zone would shift the hour shown.
    const QTime timeOfDay = m_selection.toTimeZone(cal.timeZone).time();
    const QDateTime chosen = wallTime(day, timeOfDay, cal.timeZone);
    if (chosen.isValid())
        setSelection(chosen);
}

QDateTime QuickTaskCustomDateTimePickerState::stepped(const QDateTime& instant, Field field, int delta, const QuickTaskCalendar& calendar)
{
    const QDateTime local = instant.toTimeZone(calendar.timeZone);
    QDate date = local.date();
    QTime time = local.time();
    int day = date.day();
    int month = date.month();
    int year = date.year();
    switch (field) {
    case Field::Day:
        // Wraps inside the month without carrying: 31 January plus one is 1 January.
        day = wrapped(day + delta, 1, date.daysInMonth());
        break;
    case Field::Month:
        month = wrapped(month + delta, 1, 12);
        // The day is cut to the new month's length, since 31 February would not be a date: 31
        // January plus one month gives the last day of February.
        day = qMin(day, QDate(year, month, 1).daysInMonth());
        break;
    case Field::Year:
        year = wrapped(year + delta, minimumYear, maximumYear);
        day = qMin(day, QDate(year, month, 1).daysInMonth());
        break;
    case Field::Hour:
        // The date does not carry: 23 plus one is hour 0 of the same day. Building the time from
        // hour and minute also drops the seconds.
        time = QTime(wrapped(time.hour() + delta, 0, 23), time.minute());
        break;
    case Field::Minute:
        time = QTime(time.hour(), wrapped(time.minute() + delta, 0, 59));
        break;
    case Field::DayPeriod:
        // Ignores delta, since either direction swaps the two halves: 9:15 becomes 21:15, and
        // 21:15 becomes 9:15.
        time = QTime((time.hour() + 12) % 24, time.minute());
        break;
    }
    date = QDate(year, month, day);
    // A wall time that does not exist that day is resolved forward, as QDateTime does.
    const QDateTime result = wallTime(date, time, calendar.timeZone);
    return result.isValid() ? result : instant;
}

std::optional<QDateTime> QuickTaskCustomDateTimePickerState::withField(const QDateTime& instant, Field field, int value,
                                                                       const QuickTaskCalendar& calendar)
{
    const QDateTime local = instant.toTimeZone(calendar.timeZone);
    QDate date = local.date();
    QTime time = local.time();
    switch (field) {
    case Field::Day:
        if (value < 1 || value > date.daysInMonth())
            return std::nullopt;
        date = QDate(date.year(), date.month(), value);
        break;
    case Field::Month:
        if (value < 1 || value > 12)
            return std::nullopt;
        // Cuts the day as stepped() does, so typing month 4 on the 31st gives 30 April.
        date = QDate(date.year(), value, qMin(date.day(), QDate(date.year(), value, 1).daysInMonth()));
        break;
    case Field::Year:
        if (value < minimumYear || value > maximumYear)
            return std::nullopt;
        date = QDate(value, date.month(), qMin(date.day(), QDate(value, date.month(), 1).daysInMonth()));
        break;
    case Field::Hour: {
        // On a 12-hour clock the typed hour keeps the day period.
        if (QuickTaskDateFieldText::usesDayPeriod(calendar)) {
            if (value < 1 || value > 12)
                return std::nullopt;
            const bool afternoon = time.hour() >= 12;
            // 12 counts as 0 within its half of the day: typed in the afternoon it gives 12, in
            // the morning 0, while 7 in the afternoon gives 19.
            time = QTime((value % 12) + (afternoon ? 12 : 0), time.minute());
        } else {
            if (value > 23)
                return std::nullopt;
            time = QTime(value, time.minute());
        }
        break;
    }
    case Field::Minute:
        if (value > 59)
            return std::nullopt;
        time = QTime(time.hour(), value);
        break;
    case Field::DayPeriod:
        return std::nullopt;
    }
    const QDateTime result = wallTime(date, time, calendar.timeZone);
    if (!result.isValid())
        return std::nullopt;
    return result;
}
