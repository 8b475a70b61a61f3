#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUuid>

// Payload of the pill that confirms a task created by quick add.
struct QuickTaskSuccessPresentation {
    Q_GADGET
    Q_PROPERTY(QUuid taskID MEMBER taskID)
    Q_PROPERTY(QString title MEMBER title)

public:
    QUuid taskID;
    QString title;

    bool operator==(const QuickTaskSuccessPresentation&) const = default;
};

Q_DECLARE_METATYPE(QuickTaskSuccessPresentation)
