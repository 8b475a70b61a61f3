#pragma once

#include "NowPlayingProvider.h"

#include <QFuture>
#include <functional>

class NowPlayingService;
class DesktopApplications;

enum class NowPlayingAppLaunchAction { Activated,
                                       Launched,
                                       Failed };

// Brings the player of a provider forward, or starts its application.
struct NowPlayingAppLauncher {
    // Brings a running instance forward (MPRIS Raise when it can); true when it did.
    std::function<QFuture<bool>(NowPlayingProvider)> activateRunning;
    // Starts the provider's application from its desktop file; true when a start was begun. The
    // live launcher starts nothing while the provider's player runs (a second instance is not a
    // way to bring the first forward).
    std::function<bool(NowPlayingProvider)> openApplication;

    // The launcher over the real players and desktop files.
    static NowPlayingAppLauncher live(NowPlayingService& service, DesktopApplications& applications);

    // A running player is raised (activated); otherwise its application is started (launched);
    // otherwise failed. The answer arrives on the GUI thread.
    void open(NowPlayingProvider provider, QObject* context, std::function<void(NowPlayingAppLaunchAction)> done = {}) const;
};
