#include "AltTapReducer.h"

double AltTapReducer::seconds(quint32 time)
{
    if (!m_lastRaw) {
        m_unwrapped = time;
    } else {
        // The difference modulo 2^32, read as signed: a wrap moves forward, an event a little older
        // than the last one (two sources racing) moves back a little.
        m_unwrapped += qint32(time - *m_lastRaw);
    }
    m_lastRaw = time;
    return double(m_unwrapped) / 1000.0;
}

std::optional<AltTapReducer::Change> AltTapReducer::key(KeyTapSource::Key key, bool down, quint32 time)
{
    const double timestamp = seconds(time);
    switch (key) {
    case KeyTapSource::Key::Alt:
        if (down) {
            if (m_altDown)
                return std::nullopt; // auto-repeat, or the other Alt key
            m_altDown = true;
            m_otherWhileAlt = m_superDown;
            return Change{true, m_superDown, timestamp};
        }
        if (!m_altDown)
            return std::nullopt;
        m_altDown = false;
        return Change{false, m_superDown || m_otherWhileAlt, timestamp};
    case KeyTapSource::Key::Super:
        m_superDown = down;
        if (down && m_altDown)
            m_otherWhileAlt = true;
        return std::nullopt;
    case KeyTapSource::Key::Other:
        if (down && m_altDown)
            m_otherWhileAlt = true;
        return std::nullopt;
    }
    return std::nullopt;
}

void AltTapReducer::button(quint32 time)
{
    seconds(time);
    if (m_altDown)
        m_otherWhileAlt = true;
}

void AltTapReducer::reset()
{
    m_altDown = m_superDown = m_otherWhileAlt = false;
}
