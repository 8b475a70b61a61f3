#pragma once

#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Runs a QML function one event-loop turn later, once per call: two posts mean two runs, in
// order, each after the event that posted it has returned. (Qt.callLater would merge repeated
// posts of one function.) A posted action still runs after the item that posted it is gone.
class DeferredActionPoster : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DeferredActionPoster(QObject* parent = nullptr)
        : QObject(parent)
    { }

    Q_INVOKABLE void post(const QJSValue& action);
    // Posts made and runs done so far in this process (for tests).
    Q_INVOKABLE int postedCount() const { return m_posted; }

private:
    int m_posted = 0;
};
