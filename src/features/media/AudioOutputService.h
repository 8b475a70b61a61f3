#pragma once

#include "AudioOutputState.h"

#include "core/SerialExecutor.h"

#include <QFuture>

class AudioOutputDevice;

// Reads the default audio output and sets its volume. An actor: calls run in order on its own
// worker thread; callers continue the futures on the GUI thread. Nothing is cached: every refresh
// asks the sound server afresh.
class AudioOutputService final {
public:
    explicit AudioOutputService(AudioOutputDevice& device);
    ~AudioOutputService();
    AudioOutputService(const AudioOutputService&) = delete;
    AudioOutputService& operator=(const AudioOutputService&) = delete;

    QFuture<AudioOutputState> refresh();
    // Sets the device's volume (clamped to 0...1); nothing for a value that is not a finite
    // number, a state without device, or one whose volume cannot be set.
    QFuture<void> setVolume(double value, const AudioOutputState& state);

    bool waitForIdle(int msecs) { return m_executor.waitForIdle(msecs); }

    // The steps, on the calling thread (the actor's, or a test's).
    static AudioOutputState read(AudioOutputDevice& device);
    static void write(AudioOutputDevice& device, double value, const AudioOutputState& state);
    static std::optional<double> volume(AudioOutputDevice& device, quint32 id);
    static bool canSetVolume(AudioOutputDevice& device, quint32 id);

private:
    AudioOutputDevice& m_device;
    SerialExecutor m_executor;
};
