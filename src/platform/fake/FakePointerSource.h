#pragma once

#include "platform/PointerSource.h"

// A pointer a test moves. move() emits `moved` like a real mouse motion would (only while motion
// reports are enabled); place() changes the position silently, as seen by sampling alone.
class FakePointerSource final : public PointerSource {
    Q_OBJECT
public:
    using PointerSource::PointerSource;

    std::optional<PointerState> currentState() override
    {
        ++m_queries;
        if (!m_available)
            return std::nullopt;
        return m_state;
    }
    bool setMotionReportsEnabled(bool enabled) override
    {
        m_reporting = enabled && m_canReport;
        return m_reporting;
    }

    void place(QPointF location) { m_state.location = location; }
    void move(QPointF location)
    {
        m_state.location = location;
        if (m_reporting)
            emit moved();
    }
    void setPrimaryButtonPressed(bool pressed) { m_state.primaryButtonPressed = pressed; }
    void setAvailable(bool available) { m_available = available; }
    void setCanReportMotion(bool canReport) { m_canReport = canReport; }
    bool isReportingMotion() const { return m_reporting; }
    int queryCount() const { return m_queries; }

private:
    PointerState m_state;
    bool m_available = true;
    bool m_canReport = true;
    bool m_reporting = false;
    int m_queries = 0;
};
