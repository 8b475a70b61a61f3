#pragma once

#include <QPointF>
#include <functional>

// Where the outside-click monitors deliver a mouse-down (global screen point); the application
// delegate installs the handler that decides whether the island closes.
class DismissalMouseSink {
public:
    void setHandler(std::function<void(QPointF)> handler) { m_handler = std::move(handler); }
    void noteMouseDown(QPointF point) const
    {
        if (m_handler)
            m_handler(point);
    }

private:
    std::function<void(QPointF)> m_handler;
};
