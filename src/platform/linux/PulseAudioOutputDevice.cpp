/*
 * Reads the default sink of the sound server and sets its volume through libpulse, whose functions
 * are looked up at run time. defaultOutputDevice asks the server for the default sink's name, then
 * for that sink, and caches the answer in Private. The volume and mute queries are answered from
 * this cache, so defaultOutputDevice has to run first, and again to notice outside changes.
 * Requests are asynchronous operations that wait() turns into blocking calls by pumping the loop.
 * Neither the loop nor the cache is locked, so one object must not be used from two threads at
 * once.
 */
#include "PulseAudioOutputDevice.h"

#include "utilities/Logger.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <pulse/pulseaudio.h>

KALVOR_DECLARE_LOGGER(log, "AudioOutputService")

namespace {
// libpulse is opened by name when the audio output is first read, not linked: loading it and the
// codec libraries it brings at start would cost the launch their symbol binding. Never closed.
#define KALVOR_PULSE_ENTRIES(X)            \
    X(pa_context_connect)                  \
    X(pa_context_disconnect)               \
    X(pa_context_errno)                    \
    X(pa_context_get_server_info)          \
    X(pa_context_get_sink_info_by_name)    \
    X(pa_context_get_state)                \
    X(pa_context_new_with_proplist)        \
    X(pa_context_set_sink_volume_by_index) \
    X(pa_context_unref)                    \
    X(pa_cvolume_init)                     \
    X(pa_mainloop_dispatch)                \
    X(pa_mainloop_free)                    \
    X(pa_mainloop_get_api)                 \
    X(pa_mainloop_new)                     \
    X(pa_mainloop_poll)                    \
    X(pa_mainloop_prepare)                 \
    X(pa_operation_cancel)                 \
    X(pa_operation_get_state)              \
    X(pa_operation_unref)                  \
    X(pa_proplist_free)                    \
    X(pa_proplist_gets)                    \
    X(pa_proplist_new)                     \
    X(pa_proplist_sets)

// One function pointer for each listed entry, typed from the libpulse header so that calls through
// it are checked by the compiler. A function used through pulse() has to be in the list above.
struct PulseLibrary {
#define KALVOR_PULSE_MEMBER(name) decltype(&::name) name = nullptr;
    KALVOR_PULSE_ENTRIES(KALVOR_PULSE_MEMBER)
#undef KALVOR_PULSE_MEMBER
    bool ready = false;

    // The library, opened on the first call (from any thread); none when it cannot be opened.
    static const PulseLibrary* get()
    {
        // The static is initialised once even when threads race for it. A failed load is
        // remembered too, so it is neither repeated nor logged again.
        static const PulseLibrary library = load();
        return library.ready ? &library : nullptr;
    }

private:
    static PulseLibrary load();
};

PulseLibrary PulseLibrary::load()
{
    PulseLibrary library;
    void* handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        log().info(QStringLiteral("No sound server to read the audio output from: %1").arg(QString::fromLocal8Bit(dlerror())));
        return library;
    }
    bool complete = true;
// The lookup comes before the test, so one missing symbol does not stop the others from being
// resolved.
#define KALVOR_PULSE_RESOLVE(name)                                            \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    complete = complete && library.name;
    KALVOR_PULSE_ENTRIES(KALVOR_PULSE_RESOLVE)
#undef KALVOR_PULSE_RESOLVE
    if (!complete)
        log().info(QStringLiteral("No sound server to read the audio output from: this libpulse lacks an entry point"));
    library.ready = complete;
    return library;
}

// Only once a connection was made (ensureConnected), so the library is open.
const PulseLibrary& pulse()
{
    return *PulseLibrary::get();
}

// Descriptions and names from the server are cut to this many characters.
constexpr int maxNameLength = 256;

QString boundedText(const char* text)
{
    if (!text)
        return {};
    // Looks at no more than 4096 bytes. A character split at that limit does no harm, as so many
    // bytes decode to far more than the 256 characters kept.
    const QString value = QString::fromUtf8(text, int(std::min<size_t>(strnlen(text, 4096), 4096)));
    return value.left(maxNameLength);
}

// Expects the form factor property of a sink, which is null when the sink has none. The comparison
// is exact and case-sensitive.
bool isHeadphoneWord(const char* value)
{
    if (!value)
        return false;
    const QByteArray word(value);
    return word == "headphone" || word == "headset" || word == "hands-free" || word == "handsfree";
}
} // namespace

struct PulseAudioOutputDevice::Private {
    struct Sink {
        quint32 index = 0;
        QString name;
        QString description;
        // One level per channel as a fraction of PA_VOLUME_NORM: 1.0 is 100 %, and an amplified
        // sink can be above it.
        QList<double> channels;
        bool muted = false;
        bool flatVolume = false;
        bool reportsHeadphones = false;
        pa_channel_map map{};
    };

    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    // Valid only after a failed attempt; together with backoffMs it decides when the next one may
    // start.
    QElapsedTimer sinceFailure;
    int backoffMs = 0;
    bool loggedUnavailable = false;
    std::optional<Sink> sink;

    ~Private() { disconnect(); }

    // Can be called in any state, also halfway through a connection attempt. The context goes
    // before the loop because it was made with that loop's API.
    void disconnect()
    {
        if (context) {
            pulse().pa_context_disconnect(context);
            pulse().pa_context_unref(context);
            context = nullptr;
        }
        if (loop) {
            pulse().pa_mainloop_free(loop);
            loop = nullptr;
        }
    }

    // Runs the loop until `done` or the deadline; false on the deadline or a dead context.
    template<typename Done>
    bool pump(Done done, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        // The condition is tested before the deadline, so something already finished counts as
        // done even with no time left.
        while (!done()) {
            const qint64 left = timeoutMs - timer.elapsed();
            if (left <= 0 || !context)
                return false;
            const pa_context_state_t state = pulse().pa_context_get_state(context);
            if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
                return false;
            // One loop iteration by hand. pa_mainloop_prepare takes microseconds: with 600 ms left
            // the poll sleeps for at most 600000.
            if (pulse().pa_mainloop_prepare(loop, int(left) * 1000) < 0 || pulse().pa_mainloop_poll(loop) < 0 || pulse().pa_mainloop_dispatch(loop) < 0)
                return false;
        }
        return true;
    }

    // Takes over the operation reference and releases it on every path. True means only that the
    // operation ended, not that the server agreed; callers check what their callback stored.
    bool wait(pa_operation* operation)
    {
        if (!operation)
            return false;
        const bool done = pump([operation] { return pulse().pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }, callTimeoutMs);
        // After a cancel the callback is no longer called. This matters because the callbacks
        // write to local variables of callers that are about to return.
        if (!done)
            pulse().pa_operation_cancel(operation);
        pulse().pa_operation_unref(operation);
        return done;
    }

    bool ensureConnected()
    {
        if (context && pulse().pa_context_get_state(context) == PA_CONTEXT_READY)
            return true;
        // A context that failed or was terminated cannot be connected again, so it is replaced
        // with a new one.
        if (context)
            disconnect();
        // Within the waiting time the call fails at once instead of spending another deadline on a
        // missing server.
        if (sinceFailure.isValid() && sinceFailure.elapsed() < backoffMs)
            return false;
        if (!PulseLibrary::get())
            return false;
        loop = pulse().pa_mainloop_new();
        pa_proplist* properties = pulse().pa_proplist_new();
        pulse().pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Kalvor");
        context = pulse().pa_context_new_with_proplist(pulse().pa_mainloop_get_api(loop), "Kalvor", properties);
        pulse().pa_proplist_free(properties);
        const bool started = context && pulse().pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
        // The wait also ends on a failed or terminated context, so the state is checked once more
        // for READY.
        const bool ready = started && pump([this] {
                               const pa_context_state_t state = pulse().pa_context_get_state(context);
                               return state == PA_CONTEXT_READY || state == PA_CONTEXT_FAILED
                                      || state == PA_CONTEXT_TERMINATED;
                           },
                                           callTimeoutMs)
                           && pulse().pa_context_get_state(context) == PA_CONTEXT_READY;
        if (!ready) {
            disconnect();
            sinceFailure.start();
            // Repeated failures wait 1000, 2000, 4000, 8000, 16000 and then 30000 ms; the lower
            // bound turns the initial 0 into 1000.
            backoffMs = std::clamp(backoffMs * 2, 1000, 30000);
            // Logged once per outage; a successful connection arms the message again.
            if (!loggedUnavailable) {
                loggedUnavailable = true;
                log().info(QStringLiteral("No sound server to read the audio output from"));
            }
            return false;
        }
        backoffMs = 0;
        sinceFailure.invalidate();
        loggedUnavailable = false;
        return true;
    }

    // Two round trips, each with its own deadline. Gives nullopt when there is no connection, no
    // default sink, or the sink disappeared between the two requests.
    std::optional<Sink> readDefaultSink()
    {
        if (!ensureConnected())
            return std::nullopt;
        QByteArray defaultName;
        bool haveServer = false;
        // The info is valid only during the callback, so the name is copied out.
        auto serverInfo = [](pa_context*, const pa_server_info* info, void* user) {
            auto* self = static_cast<std::pair<QByteArray*, bool*>*>(user);
            if (info && info->default_sink_name)
                *self->first = QByteArray(info->default_sink_name).left(1024);
            *self->second = true;
        };
        std::pair<QByteArray*, bool*> serverSlot{&defaultName, &haveServer};
        if (!wait(pulse().pa_context_get_server_info(context, serverInfo, &serverSlot)) || !haveServer || defaultName.isEmpty())
            return std::nullopt;
        std::optional<Sink> found;
        auto sinkInfo = [](pa_context*, const pa_sink_info* info, int eol, void* user) {
            // The callback runs once for the sink and again to mark the end or an error, when
            // there is no info to read.
            if (eol || !info)
                return;
            auto* out = static_cast<std::optional<Sink>*>(user);
            Sink sink;
            sink.index = info->index;
            sink.name = boundedText(info->name);
            sink.description = boundedText(info->description);
            // PA_VOLUME_NORM is 65536, so a raw value of 32768 is stored as 0.5.
            for (int i = 0; i < std::min<int>(info->volume.channels, PA_CHANNELS_MAX); ++i)
                sink.channels.append(double(info->volume.values[i]) / double(PA_VOLUME_NORM));
            sink.map = info->channel_map;
            sink.muted = info->mute != 0;
            sink.flatVolume = (info->flags & PA_SINK_FLAT_VOLUME) != 0;
            // Either the active port or the form factor is enough to count as headphones.
            const bool portHeadphones = info->active_port
                                        && (info->active_port->type == PA_DEVICE_PORT_TYPE_HEADPHONES
                                            || info->active_port->type == PA_DEVICE_PORT_TYPE_HEADSET
                                            || info->active_port->type == PA_DEVICE_PORT_TYPE_HANDSFREE);
            sink.reportsHeadphones = portHeadphones
                                     || isHeadphoneWord(pulse().pa_proplist_gets(info->proplist, PA_PROP_DEVICE_FORM_FACTOR));
            *out = sink;
        };
        if (!wait(pulse().pa_context_get_sink_info_by_name(context, defaultName.constData(), sinkInfo, &found)))
            return std::nullopt;
        return found;
    }
};

PulseAudioOutputDevice::PulseAudioOutputDevice()
    : d(std::make_unique<Private>())
{ }

PulseAudioOutputDevice::~PulseAudioOutputDevice() = default;

std::optional<AudioOutputDevice::Device> PulseAudioOutputDevice::defaultOutputDevice(int* status)
{
    d->sink = d->readDefaultSink();
    // Without a context there is no libpulse error to ask for, and perhaps no library either, so a
    // refused connection is reported.
    if (status)
        *status = d->sink ? 0 : (d->context ? pulse().pa_context_errno(d->context) : PA_ERR_CONNECTIONREFUSED);
    if (!d->sink)
        return std::nullopt;
    Device device;
    // Ids are the sink index plus one, so sink 0 becomes id 1. The other methods compare with the
    // same offset, and setVolume sends the plain index.
    device.id = d->sink->index + 1;
    device.name = d->sink->description.isEmpty() ? d->sink->name : d->sink->description;
    device.reportsHeadphones = d->sink->reportsHeadphones;
    return device;
}

std::optional<double> PulseAudioOutputDevice::volume(quint32 device, int channel)
{
    if (!d->sink || d->sink->index + 1 != device || d->sink->channels.isEmpty())
        return std::nullopt;
    // Channel 0 stands for the whole device and reports its loudest channel; single channels count
    // from 1.
    if (channel == 0)
        return *std::max_element(d->sink->channels.cbegin(), d->sink->channels.cend());
    if (channel < 1 || channel > d->sink->channels.size())
        return std::nullopt;
    return d->sink->channels.at(channel - 1);
}

// A device has mute exactly when it is the cached sink, so an id from an earlier default sink is
// turned down.
bool PulseAudioOutputDevice::hasMute(quint32 device)
{
    return d->sink && d->sink->index + 1 == device;
}

std::optional<bool> PulseAudioOutputDevice::isMuted(quint32 device)
{
    if (!hasMute(device))
        return std::nullopt;
    return d->sink->muted;
}

bool PulseAudioOutputDevice::isVolumeSettable(quint32 device, int channel)
{
    return d->sink && d->sink->index + 1 == device && channel >= 0 && channel <= d->sink->channels.size();
}

bool PulseAudioOutputDevice::setVolume(quint32 device, int channel, double value)
{
    // NaN and infinity are refused first, as clamp would not turn NaN into a usable level.
    if (!std::isfinite(value) || !d->sink || d->sink->index + 1 != device || !d->ensureConnected())
        return false;
    QList<double> channels = d->sink->channels;
    if (channels.isEmpty())
        return false;
    const double target = std::clamp(value, 0.0, 1.0);
    if (channel == 0) {
        const double loudest = *std::max_element(channels.cbegin(), channels.cend());
        // Scales the channels so that the loudest reaches the target and the balance stays: {0.8,
        // 0.4} with target 0.5 becomes {0.5, 0.25}. When all are silent there is no balance to
        // keep, and each gets the target.
        for (double& level : channels)
            level = loudest > 0 ? level / loudest * target : target;
    } else if (channel >= 1 && channel <= channels.size()) {
        channels[channel - 1] = target;
    } else {
        return false;
    }
    pa_cvolume volume;
    pulse().pa_cvolume_init(&volume);
    volume.channels = uint8_t(channels.size());
    // Back to the server's units, for example 0.25 to 16384.
    for (int i = 0; i < channels.size(); ++i)
        volume.values[i] = pa_volume_t(std::lround(std::clamp(channels[i], 0.0, 1.0) * PA_VOLUME_NORM));
    bool success = false;
    auto done = [](pa_context*, int ok, void* user) { *static_cast<bool*>(user) = ok != 0; };
    const bool answered = d->wait(pulse().pa_context_set_sink_volume_by_index(d->context, d->sink->index, &volume, done, &success));
    // The cache follows only a confirmed change, so after a failure volume() still returns the
    // last known levels.
    if (answered && success)
        d->sink->channels = channels;
    return answered && success;
}
