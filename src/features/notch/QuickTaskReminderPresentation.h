#pragma once

#include "core/QuickTaskUrgency.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUuid>

// Payload of the reminder pill: what it shows about the due task, fixed when the pill appears.
// The task policies build it from a task and the current time.
struct QuickTaskReminderPresentation {
    Q_GADGET
    Q_PROPERTY(QUuid taskID MEMBER taskID)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString dueLabel MEMBER dueLabel)
    Q_PROPERTY(bool isOverdue MEMBER isOverdue)
    Q_PROPERTY(QString urgencyRawValue READ urgencyRawValue)

public:
    QUuid taskID;
    QString title;
    QString dueLabel;
    bool isOverdue = false;
    QuickTaskUrgency urgency = QuickTaskUrgency::Upcoming;

    QString urgencyRawValue() const { return QuickTaskUrgencies::rawValue(urgency); }

    bool operator==(const QuickTaskReminderPresentation&) const = default;
};

Q_DECLARE_METATYPE(QuickTaskReminderPresentation)
