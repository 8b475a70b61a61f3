#pragma once

#include "platform/KeyTapSource.h"

#include <optional>

// Reduces every key and button of the desktop to the changes of Alt the double-tap recognizer
// reads: (Alt down, Super down, time in seconds). A release of Alt counts as a tap only when no
// other key and no pointer button went down while Alt was held, so Alt+Tab, Alt+drag of a window
// and the global chords never tap; such a release is handed on as a release with Super down,
// which the recognizer treats as part of a chord.
//
// Times come from the display as 32-bit milliseconds; they are unwrapped into one growing count,
// so the reducer is safe across the counter's wrap-around (every 49.7 days).
class AltTapReducer {
public:
    struct Change {
        bool optionDown = false;
        bool commandDown = false;
        double timestamp = 0;
        bool operator==(const Change&) const = default;
    };

    std::optional<Change> key(KeyTapSource::Key key, bool down, quint32 time);
    void button(quint32 time);
    // Forgets held keys (the source stopped or restarted).
    void reset();

    // Seconds of the display's clock for a raw time, on the same unwrapped scale.
    double seconds(quint32 time);

private:
    bool m_altDown = false;
    bool m_superDown = false;
    bool m_otherWhileAlt = false;
    std::optional<quint32> m_lastRaw;
    qint64 m_unwrapped = 0;
};
