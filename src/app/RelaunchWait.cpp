/*
 * Vets the pid handed to a relaunched instance, then polls procfs until that process is gone. Call
 * predecessor() first: waitForExit() does not check whose pid it gets.
 */
#include "RelaunchWait.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

std::optional<qint64> RelaunchWait::predecessor(const QString& pidText, qint64 ownPid, const QString& ownExecutable,
                                                const QString& procRoot)
{
    bool ok = false;
    const qint64 pid = pidText.trimmed().toLongLong(&ok);
    // " 4242 " passes as 4242, while "12x" and "1" are refused.
    if (!ok || pid <= 1 || pid == ownPid || ownExecutable.isEmpty())
        return std::nullopt;
    const QFileInfo exe(procRoot + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/exe"));
    if (!exe.isSymLink())
        return std::nullopt;
    const QString target = exe.symLinkTarget();
    // Canonical paths let an executable started through a symlink still match.
    if (target.isEmpty() || QFileInfo(target).canonicalFilePath() != QFileInfo(ownExecutable).canonicalFilePath())
        return std::nullopt;
    return pid;
}

bool RelaunchWait::waitForExit(qint64 pid, double bound, const QString& procRoot)
{
    const QString path = procRoot + QLatin1Char('/') + QString::number(pid);
    QDeadlineTimer deadline(qint64(bound * 1000));
    while (QFileInfo::exists(path)) {
        // Tested after the existence check, so even a zero bound reports true for a process
        // already gone.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}
