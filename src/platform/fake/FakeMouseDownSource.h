#pragma once

#include "platform/MouseDownSource.h"

// Clicks a test injects; delivered only while the source runs, as the real one would.
class FakeMouseDownSource final : public MouseDownSource {
    Q_OBJECT
public:
    using MouseDownSource::MouseDownSource;

    bool start() override
    {
        ++starts;
        m_running = true;
        return true;
    }
    void stop() override
    {
        ++stops;
        m_running = false;
    }
    bool isRunning() const override { return m_running; }

    void click(QPointF location)
    {
        if (m_running)
            emit mouseDown(location);
    }

    int starts = 0;
    int stops = 0;

private:
    bool m_running = false;
};
