#pragma once

#include <QString>
#include <optional>

// The desktop's default audio output (a sound server's default sink). Every call is blocking and
// bounded: worker threads only.
class AudioOutputDevice {
public:
    struct Device {
        // > 0; 0 is never a device.
        quint32 id = 0;
        QString name;
        // The sound server says this is a headphone or headset (active port or form factor).
        bool reportsHeadphones = false;
    };

    virtual ~AudioOutputDevice() = default;
    // The default output, read afresh; none without a server or a default sink (`status` gets
    // the reason's code, 0 when the read worked but there was no device).
    virtual std::optional<Device> defaultOutputDevice(int* status) = 0;
    // Volume of channel 0 (the whole device: its loudest channel, relative to the normal volume)
    // or of channel 1, 2, ...; none when the device has no such channel.
    virtual std::optional<double> volume(quint32 device, int channel) = 0;
    virtual bool hasMute(quint32 device) = 0;
    virtual std::optional<bool> isMuted(quint32 device) = 0;
    virtual bool isVolumeSettable(quint32 device, int channel) = 0;
    // Sets channel 0 (every channel scaled so the loudest is `value`, keeping the balance) or
    // one channel. False when the server refused.
    virtual bool setVolume(quint32 device, int channel, double value) = 0;
};
