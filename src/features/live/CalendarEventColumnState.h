/*
 * Exposes a plain value struct to Qt property bindings without giving each field its own signal.
 * The owner passes a complete CalendarEventColumnValues to setValues(), which compares it with the
 * stored copy, replaces that copy and emits the one shared signal. Every property getter then
 * reads from the same stored struct, so the view cannot see fields from two different updates
 * mixed together.
 */
#pragma once

#include "CalendarEventColumnValues.h"

#include <QObject>

// One event tile's values for the view, replaced as a whole when the event or the shared "now"
// changes; observers hear of it only when something differs.
class CalendarEventColumnState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasEvent READ hasEvent NOTIFY changed)
    Q_PROPERTY(QString eventID READ eventID NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString calendarName READ calendarName NOTIFY changed)
    Q_PROPERTY(QString providerName READ providerName NOTIFY changed)
    Q_PROPERTY(QUrl meetingURL READ meetingURL NOTIFY changed)
    Q_PROPERTY(bool hasMeetingURL READ hasMeetingURL NOTIFY changed)
    Q_PROPERTY(QString meetingHelpText READ meetingHelpText NOTIFY changed)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY changed)
    Q_PROPERTY(bool isButton READ isButton NOTIFY changed)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY changed)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY changed)
    Q_PROPERTY(QColor hoveredBorderColor READ hoveredBorderColor NOTIFY changed)
    Q_PROPERTY(bool isCurrentHighlight READ isCurrentHighlight NOTIFY changed)
    Q_PROPERTY(bool startsSoonHighlight READ startsSoonHighlight NOTIFY changed)
    Q_PROPERTY(double accentBarOpacity READ accentBarOpacity NOTIFY changed)
    Q_PROPERTY(double accentBarWidth READ accentBarWidth NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)

public:
    using QObject::QObject;

    // The only way the stored values change. A caller can pass a freshly built struct on each
    // clock tick, because an equal one costs a comparison and wakes no binding.
    void setValues(const CalendarEventColumnValues& values)
    {
        // The struct's defaulted operator== covers each of its fields, so a field added there
        // takes part in this check without an edit here.
        if (values == m_v)
            return;
        m_v = values;
        // Emitted after the assignment, since a directly connected slot or binding reads the
        // getters during the emit and has to find the new values.
        emit changed();
    }
    // The reference points at the member itself, so its contents change with the next setValues();
    // copy it to keep a snapshot.
    const CalendarEventColumnValues& values() const { return m_v; }

    bool hasEvent() const { return m_v.hasEvent; }
    QString eventID() const { return m_v.eventID; }
    QString title() const { return m_v.title; }
    QString subtitle() const { return m_v.subtitle; }
    QString calendarName() const { return m_v.calendarName; }
    QString providerName() const { return m_v.providerName; }
    QUrl meetingURL() const { return m_v.meetingURL; }
    // Derived from the URL instead of stored, so the two cannot disagree.
    bool hasMeetingURL() const { return !m_v.meetingURL.isEmpty(); }
    QString meetingHelpText() const { return m_v.meetingHelpText; }
    QString accessibilityLabel() const { return m_v.accessibilityLabel; }
    bool isButton() const { return m_v.isButton; }
    QColor accentColor() const { return m_v.accentColor; }
    QColor borderColor() const { return m_v.borderColor; }
    QColor hoveredBorderColor() const { return m_v.hoveredBorderColor; }
    bool isCurrentHighlight() const { return m_v.isCurrentHighlight; }
    bool startsSoonHighlight() const { return m_v.startsSoonHighlight; }
    double accentBarOpacity() const { return m_v.accentBarOpacity; }
    double accentBarWidth() const { return m_v.accentBarWidth; }
    QString emptyTitle() const { return m_v.emptyTitle; }
    QString emptySubtitle() const { return m_v.emptySubtitle; }

signals:
    // Notifies for all properties at once: a change of the title alone also makes bindings on the
    // colours read again.
    void changed();

private:
    CalendarEventColumnValues m_v;
};
