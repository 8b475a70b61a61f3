/*
 * Answers for a desktop id by looking up its entry afresh on each call, so nothing is cached here;
 * launching passes the path of the entry found to a detached gio process.
 */
#include "XdgDesktopApplications.h"

#include "DesktopEntryLookup.h"
#include "utilities/Logger.h"

#include <QProcess>

KALVOR_DECLARE_LOGGER(log, "XdgDesktopApplications")

bool XdgDesktopApplications::isInstalled(const QString& desktopId) const
{
    return DesktopEntryLookup::find(desktopId).has_value();
}

QString XdgDesktopApplications::iconName(const QString& desktopId) const
{
    const auto entry = DesktopEntryLookup::find(desktopId);
    return entry ? entry->icon : QString();
}

bool XdgDesktopApplications::launch(const QString& desktopId)
{
    const auto entry = DesktopEntryLookup::find(desktopId);
    if (!entry)
        return false;
    // An argument list, no shell: the file's Exec line is expanded by gio itself.
    const bool started = QProcess::startDetached(QStringLiteral("gio"), {QStringLiteral("launch"), entry->path});
    // This tells only whether gio itself could be started; a failure of gio to launch the
    // application afterwards is not seen here.
    if (!started)
        log().warning(QStringLiteral("Could not launch %1").arg(desktopId));
    return started;
}
