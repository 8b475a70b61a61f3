/*
 * Raises a provider's running player and, when that does not succeed, starts its application; the
 * outcome goes to the done callback. The two functions that live() fills in hold references to the
 * service and the applications, so both must outlive each copy of the launcher.
 */
#include "NowPlayingAppLauncher.h"

#include "NowPlayingService.h"

#include "core/FutureWatch.h"
#include "platform/DesktopApplications.h"

NowPlayingAppLauncher NowPlayingAppLauncher::live(NowPlayingService& service, DesktopApplications& applications)
{
    NowPlayingAppLauncher launcher;
    launcher.activateRunning = [&service](NowPlayingProvider provider) { return service.raise(provider); };
    launcher.openApplication = [&service, &applications](NowPlayingProvider provider) {
        // A running player that cannot be raised is left as it is: starting its desktop file
        // again would open a second, empty player beside the one that plays.
        if (service.isApplicationRunning(provider))
            return false;
        // Music has no fixed desktop ids, so its id stays empty until a player has been
        // remembered; the launch then ends as Failed.
        const QString id = service.desktopId(provider);
        return !id.isEmpty() && applications.launch(id);
    };
    return launcher;
}

void NowPlayingAppLauncher::open(NowPlayingProvider provider, QObject* context, std::function<void(NowPlayingAppLaunchAction)> done) const
{
    // Copies the callbacks and the provider, since the raise answers later and must not depend on
    // this launcher still existing.
    auto fallBack = [open = openApplication, provider, done] {
        const bool launched = open && open(provider);
        if (done)
            done(launched ? NowPlayingAppLaunchAction::Launched : NowPlayingAppLaunchAction::Failed);
    };
    if (!activateRunning) {
        fallBack();
        return;
    }
    FutureWatch::whenFinished(
        context, activateRunning(provider),
        [fallBack, done](bool activated) {
            if (!activated) {
                fallBack();
                return;
            }
            if (done)
                done(NowPlayingAppLaunchAction::Activated);
        },
        fallBack);
}
