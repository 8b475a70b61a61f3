#pragma once

#include <QObject>

// The desktop's "reduce animations" preference. Reading it never waits: implementations keep the
// last known value and emit `changed` when it changes.
class ReduceMotionSetting : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ReduceMotionSetting() override = default;

    virtual bool isReduceMotionEnabled() const = 0;

signals:
    void changed();
};
