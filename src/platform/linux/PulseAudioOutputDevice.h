#pragma once

#include "platform/AudioOutputDevice.h"

#include <QList>
#include <memory>

// The default sink of the PulseAudio server (or PipeWire's pulse server) through libpulse. One
// context on a plain main loop that is pumped only inside each call, with a deadline, so a dead
// or hung server costs at most that deadline. It never starts a server itself; after a failed
// connection it waits (1 s, doubling to 30 s) before trying again.
class PulseAudioOutputDevice final : public AudioOutputDevice {
public:
    PulseAudioOutputDevice();
    ~PulseAudioOutputDevice() override;

    std::optional<Device> defaultOutputDevice(int* status) override;
    std::optional<double> volume(quint32 device, int channel) override;
    bool hasMute(quint32 device) override;
    std::optional<bool> isMuted(quint32 device) override;
    bool isVolumeSettable(quint32 device, int channel) override;
    bool setVolume(quint32 device, int channel, double value) override;

    static constexpr int callTimeoutMs = 1000;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
