#pragma once

#include <QObject>
#include <QPointF>

// Mouse-downs anywhere on the desktop, including on Kalvor's own windows: the primary, secondary
// and middle buttons and the two side buttons (wheel turns are not clicks). Each report carries
// where the pointer was at that moment, in screen coordinates (origin bottom-left, y up).
class MouseDownSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~MouseDownSource() override = default;

    // Starts the reports; false when the desktop cannot give them (the reason is logged once).
    // Starting a running source changes nothing.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

signals:
    void mouseDown(QPointF location);
};
