#pragma once

#include "platform/AudioOutputDevice.h"

#include <QHash>
#include <QStringList>

// A scripted output device: its channels' volumes, mute and which channels can be set; records
// every write as "<channel>=<value>".
class FakeAudioOutputDevice final : public AudioOutputDevice {
public:
    std::optional<Device> device;
    int failureStatus = 0;
    // Channel (0 = the whole device) -> volume; a channel absent here has no volume.
    QHash<int, double> volumes;
    QList<int> settableChannels;
    std::optional<bool> muted;
    QStringList writes;

    std::optional<Device> defaultOutputDevice(int* status) override
    {
        if (status)
            *status = device ? 0 : failureStatus;
        return device;
    }
    std::optional<double> volume(quint32, int channel) override
    {
        if (!volumes.contains(channel))
            return std::nullopt;
        return volumes.value(channel);
    }
    bool hasMute(quint32) override { return muted.has_value(); }
    std::optional<bool> isMuted(quint32) override { return muted; }
    bool isVolumeSettable(quint32, int channel) override { return settableChannels.contains(channel); }
    bool setVolume(quint32, int channel, double value) override
    {
        writes.append(QStringLiteral("%1=%2").arg(channel).arg(value));
        return true;
    }
};
