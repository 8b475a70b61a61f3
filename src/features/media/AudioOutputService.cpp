/*
 * Reads the default output device into a plain state value and writes a volume back to it. The
 * public calls only queue work on m_executor; the static functions do it against the device they
 * are handed, so they also run without the queue. A state returned by refresh is what setVolume
 * expects back, since it names the device to write to.
 */
#include "AudioOutputService.h"

#include "platform/AudioOutputDevice.h"
#include "utilities/Logger.h"

#include <algorithm>
#include <cmath>

KALVOR_DECLARE_LOGGER(log, "AudioOutputService")

AudioOutputService::AudioOutputService(AudioOutputDevice& device)
    : m_device(device)
{ }

AudioOutputService::~AudioOutputService()
{
    // Queued jobs capture this and use m_device, so they are waited for before the members go
    // away.
    m_executor.waitForIdle(-1);
}

QFuture<AudioOutputState> AudioOutputService::refresh()
{
    return m_executor.submit([this] { return read(m_device); });
}

QFuture<void> AudioOutputService::setVolume(double value, const AudioOutputState& state)
{
    // The state is captured by value because the caller's reference may be gone when the job runs.
    return m_executor.submit([this, value, state] { write(m_device, value, state); });
}

AudioOutputState AudioOutputService::read(AudioOutputDevice& device)
{
    int status = 0;
    const std::optional<AudioOutputDevice::Device> found = device.defaultOutputDevice(&status);
    if (!found || found->id == 0) {
        log().debug(QStringLiteral("Could not read default output device: %1").arg(status));
        return AudioOutputState::unavailable();
    }
    AudioOutputState state;
    state.deviceID = found->id;
    state.deviceName = found->name.isEmpty() ? QStringLiteral("Unknown output") : found->name;
    state.volume = volume(device, found->id);
    // Mute is asked for only where the device has it; an unreadable mute counts as not muted.
    state.isMuted = device.hasMute(found->id) && device.isMuted(found->id).value_or(false);
    state.canSetVolume = canSetVolume(device, found->id);
    state.reportsHeadphones = found->reportsHeadphones;
    return state;
}

// Channel 0 is preferred; otherwise channels 1 and 2 are averaged, so 0.4 and 0.8 give 0.6. If
// just one can be read it stands alone, and with none the result is empty. NaN and infinity count
// as unreadable.
std::optional<double> AudioOutputService::volume(AudioOutputDevice& device, quint32 id)
{
    auto finite = [](std::optional<double> v) { return v && std::isfinite(*v) ? v : std::nullopt; };
    if (const auto main = finite(device.volume(id, 0)))
        return main;
    const auto left = finite(device.volume(id, 1));
    const auto right = finite(device.volume(id, 2));
    if (left && right)
        return (*left + *right) * 0.5;
    return left ? left : right;
}

bool AudioOutputService::canSetVolume(AudioOutputDevice& device, quint32 id)
{
    for (int channel : {0, 1, 2}) {
        if (device.isVolumeSettable(id, channel))
            return true;
    }
    return false;
}

void AudioOutputService::write(AudioOutputDevice& device, double value, const AudioOutputState& state)
{
    // The finite check must come before the clamp, which would let NaN through.
    if (state.deviceID == 0 || !state.canSetVolume || !std::isfinite(value))
        return;
    const double clamped = std::clamp(value, 0.0, 1.0);
    // When channel 0 is settable it alone is written; a failure there is logged and does not fall
    // back to the single channels.
    if (device.isVolumeSettable(state.deviceID, 0)) {
        if (!device.setVolume(state.deviceID, 0, clamped))
            log().debug(QStringLiteral("Could not set output volume: %1").arg(-1));
        return;
    }
    // A device settable per channel only: every settable channel gets the value.
    for (int channel : {1, 2}) {
        if (device.isVolumeSettable(state.deviceID, channel) && !device.setVolume(state.deviceID, channel, clamped))
            log().debug(QStringLiteral("Could not set output volume: %1").arg(-1));
    }
}
