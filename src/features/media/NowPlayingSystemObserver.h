#pragma once

#include "platform/MediaPlayerBus.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

// Listens for the players' change announcements on the session bus (a player's properties
// changed, it seeked, a player appeared or went away) and calls one handler for each, on the GUI
// thread. While stopped it holds no subscription.
class NowPlayingSystemObserver final : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void()>;
    // Makes one registration for a signal and answers its token; `unregister` ends it.
    using RegisterObserver = std::function<int(MediaPlayerBus::Signal, Handler)>;
    using UnregisterObserver = std::function<void(int)>;

    // The signals observed, in registration order.
    static constexpr MediaPlayerBus::Signal observedSignals[] = {MediaPlayerBus::Signal::PlayerPropertiesChanged,
                                                                 MediaPlayerBus::Signal::Seeked,
                                                                 MediaPlayerBus::Signal::PlayerNameOwnerChanged};

    explicit NowPlayingSystemObserver(MediaPlayerBus& bus, QObject* parent = nullptr);
    NowPlayingSystemObserver(RegisterObserver registerObserver, UnregisterObserver unregisterObserver, QObject* parent = nullptr);
    ~NowPlayingSystemObserver() override;

    std::function<void()> onPlaybackChanged;

    void start();
    void stop();
    bool isStarted() const { return !m_tokens.isEmpty(); }

private:
    RegisterObserver m_register;
    UnregisterObserver m_unregister;
    QList<int> m_tokens;
};
