/*
 * Holds one bus subscription per observed signal between start and stop, and forwards each
 * announcement to onPlaybackChanged. The stored tokens serve both to unsubscribe and to show that
 * it is started.
 */
#include "NowPlayingSystemObserver.h"

NowPlayingSystemObserver::NowPlayingSystemObserver(MediaPlayerBus& bus, QObject* parent)
    : NowPlayingSystemObserver([&bus](MediaPlayerBus::Signal signal, Handler handler) { return bus.subscribe(signal, std::move(handler)); },
                               [&bus](int token) { bus.unsubscribe(token); }, parent)
{ }

NowPlayingSystemObserver::NowPlayingSystemObserver(RegisterObserver registerObserver, UnregisterObserver unregisterObserver,
                                                   QObject* parent)
    : QObject(parent)
    , m_register(std::move(registerObserver))
    , m_unregister(std::move(unregisterObserver))
{ }

NowPlayingSystemObserver::~NowPlayingSystemObserver()
{
    stop();
}

void NowPlayingSystemObserver::start()
{
    // A second start would otherwise register each signal twice.
    if (!m_tokens.isEmpty())
        return;
    for (MediaPlayerBus::Signal signal : observedSignals) {
        // The guarded pointer makes an announcement that arrives after the observer is destroyed
        // do nothing.
        m_tokens.append(m_register(signal, [self = QPointer<NowPlayingSystemObserver>(this)] {
            if (self && self->onPlaybackChanged)
                self->onPlaybackChanged();
        }));
    }
}

void NowPlayingSystemObserver::stop()
{
    for (int token : std::as_const(m_tokens))
        m_unregister(token);
    m_tokens.clear();
}
