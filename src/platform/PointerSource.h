#pragma once

#include <QObject>
#include <QPointF>
#include <optional>

// Where the pointer is, in screen coordinates (origin bottom-left, y up), and whether the primary
// button is held, read together in one query.
struct PointerState {
    QPointF location;
    bool primaryButtonPressed = false;

    bool operator==(const PointerState&) const = default;
};

// The global pointer, whichever window it is over. `moved` is emitted on the GUI thread when the
// pointer moves anywhere on the desktop (possibly many times per frame; receivers coalesce).
class PointerSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PointerSource() override = default;

    // None when the display cannot be asked (no connection).
    virtual std::optional<PointerState> currentState() = 0;
    // Starts or stops the `moved` reports. A source that cannot report motion returns false and
    // its users rely on sampling alone.
    virtual bool setMotionReportsEnabled(bool enabled) = 0;

signals:
    void moved();
};
