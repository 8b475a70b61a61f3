#pragma once

#include "features/tasks/QuickTaskCalendar.h"
#include "features/tasks/QuickTaskDateFieldText.h"
#include "features/tasks/QuickTaskStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The custom due date and time picker's state: one instant edited through a date field (day,
// month, year) and a time field (hour, minute and, where the locale uses a 12-hour clock, the day
// period), each written in the calendar's locale and zone. A focused field has an active segment:
// Up and Down step it (wrapping within its range), Left and Right move between segments, digits
// type into it. The month grid picks a day and keeps the time of day.
//
// Its focus follows the composer's: the composer's focus moving to the custom date or time focuses
// that field; a field the user focuses is reported back (customDate, customTime) when the picker
// reports at all; focus leaving the picker is never reported. A picker without a composer focus
// (the detail's snooze) never moves its focus by itself.
class QuickTaskCustomDateTimePickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QuickTaskStore* store READ store WRITE setStore NOTIFY calendarChanged)
    Q_PROPERTY(QDateTime selection READ selection WRITE setSelection NOTIFY selectionChanged)
    // The composer's focus raw value ("" while the picker has no composer focus).
    Q_PROPERTY(QString composerFocus READ composerFocus WRITE setComposerFocus NOTIFY composerFocusChanged)
    // Whether a focused field is reported (the composer's picker) or not (the snooze picker).
    Q_PROPERTY(bool reportsFocus READ reportsFocus WRITE setReportsFocus NOTIFY reportsFocusChanged)
    // "date", "time" or "" (neither field has focus).
    Q_PROPERTY(QString focusedPart READ focusedPart WRITE setFocusedPart NOTIFY focusedPartChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY selectionChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY selectionChanged)
    // Pieces of the two texts: [{text, segment}] with segment -1 for separators, else its index.
    Q_PROPERTY(QVariantList datePieces READ datePieces NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList timePieces READ timePieces NOTIFY selectionChanged)
    Q_PROPERTY(int activeSegment READ activeSegment NOTIFY activeSegmentChanged)
    Q_PROPERTY(QDate selectedDay READ selectedDay NOTIFY selectionChanged)
    // The selected day's year, month (0 for January, as the month grid counts) and day.
    Q_PROPERTY(int selectedYear READ selectedYear NOTIFY selectionChanged)
    Q_PROPERTY(int selectedMonthIndex READ selectedMonthIndex NOTIFY selectionChanged)
    Q_PROPERTY(int selectedDayOfMonth READ selectedDayOfMonth NOTIFY selectionChanged)
    Q_PROPERTY(int firstDayOfWeek READ firstDayOfWeek NOTIFY calendarChanged)

public:
    using Field = QuickTaskDateFieldText::Field;
    static constexpr int minimumYear = 1;
    static constexpr int maximumYear = 9999;

    explicit QuickTaskCustomDateTimePickerState(QObject* parent = nullptr);

    QuickTaskStore* store() const { return m_store; }
    void setStore(QuickTaskStore* store);
    // Pins the calendar (tests); otherwise the store's, else the user's.
    void setCalendar(const QuickTaskCalendar& calendar);
    QuickTaskCalendar calendar() const;

    QDateTime selection() const { return m_selection; }
    void setSelection(const QDateTime& selection);
    QString composerFocus() const { return m_composerFocus; }
    void setComposerFocus(const QString& focus);
    bool reportsFocus() const { return m_reportsFocus; }
    void setReportsFocus(bool reports);
    QString focusedPart() const { return m_focusedPart; }
    void setFocusedPart(const QString& part);

    QString dateText() const { return dateFields().text; }
    QString timeText() const { return timeFields().text; }
    QVariantList datePieces() const { return piecesOf(dateFields()); }
    QVariantList timePieces() const { return piecesOf(timeFields()); }
    int activeSegment() const { return m_activeSegment; }
    QDate selectedDay() const;
    int selectedYear() const { return selectedDay().year(); }
    int selectedMonthIndex() const { return selectedDay().month() - 1; }
    int selectedDayOfMonth() const { return selectedDay().day(); }
    // "March 2026" in the calendar's locale, for the month grid's title (`monthIndex` from 0).
    Q_INVOKABLE QString monthTitle(int year, int monthIndex) const;
    int firstDayOfWeek() const { return int(calendar().firstDayOfWeek); }
    // The fields of the focused part in display order.
    QList<Field> segments() const;

    // The picker came on screen.
    Q_INVOKABLE void appear();
    // Keys on a focused field.
    Q_INVOKABLE void stepActiveSegment(int delta);
    Q_INVOKABLE void moveActiveSegment(int delta);
    Q_INVOKABLE void typeDigit(int digit);
    // A click on a segment of a field focuses that field at that segment.
    Q_INVOKABLE void focusSegment(const QString& part, int segment);
    // A day chosen in the month grid; the time of day stays.
    Q_INVOKABLE void chooseDay(const QDate& day);

    // The instant with one field stepped by `delta`, wrapping within the field's range.
    static QDateTime stepped(const QDateTime& instant, Field field, int delta, const QuickTaskCalendar& calendar);
    // The instant with one field set to `value` (nothing when out of the field's range).
    static std::optional<QDateTime> withField(const QDateTime& instant, Field field, int value, const QuickTaskCalendar& calendar);

signals:
    void calendarChanged();
    void selectionChanged();
    void composerFocusChanged();
    void reportsFocusChanged();
    void focusedPartChanged();
    void activeSegmentChanged();
    // A field gained focus: "customDate" or "customTime".
    void focusChangeReported(const QString& composerFocus);

private:
    QuickTaskDateFieldText dateFields() const;
    QuickTaskDateFieldText timeFields() const;
    QVariantList piecesOf(const QuickTaskDateFieldText& fields) const;
    void setActiveSegment(int segment);

    QPointer<QuickTaskStore> m_store;
    std::optional<QuickTaskCalendar> m_pinnedCalendar;
    QDateTime m_selection;
    QString m_composerFocus;
    bool m_reportsFocus = false;
    bool m_hasAppeared = false;
    QString m_focusedPart;
    int m_activeSegment = 0;
    QString m_typed;
};
