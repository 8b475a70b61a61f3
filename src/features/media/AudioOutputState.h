#pragma once

#include <QString>
#include <optional>

// The default output device as the sound server reports it.
struct AudioOutputState {
    // 0: no output device (the sound server's sink index + 1 otherwise).
    quint32 deviceID = 0;
    QString deviceName;
    // The overall volume, 1 = the normal volume; above 1 when boosted. Absent when unreadable.
    std::optional<double> volume;
    bool isMuted = false;
    bool canSetVolume = false;
    // The sound server itself says this output is a headphone or headset (its active port or
    // its form factor): wired headphones often share the sink's generic name.
    bool reportsHeadphones = false;

    // The value used when no output can be read.
    static AudioOutputState unavailable()
    {
        AudioOutputState s;
        s.deviceName = QStringLiteral("Audio output unavailable");
        return s;
    }

    bool operator==(const AudioOutputState&) const = default;
};
