#pragma once

#include <QProcess>
#include <QString>
#include <QtDebug>

// Sends one command (a GVariant dictionary text) to the regression channel of the kalvor process
// `pid` with gdbus, and waits for its answer (the command has then finished). False, with the
// reason logged, when the call failed.
inline bool regressionChannelCall(qint64 pid, const QString& dictionary)
{
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                          QStringLiteral("kalvor.regression.p%1").arg(pid), QStringLiteral("--object-path"),
                                          QStringLiteral("/kalvor/regression"), QStringLiteral("--method"),
                                          QStringLiteral("kalvor.regression.command"), dictionary});
    if (!gdbus.waitForFinished(20000) || gdbus.exitStatus() != QProcess::NormalExit || gdbus.exitCode() != 0) {
        qWarning() << "command failed" << dictionary << gdbus.readAllStandardError();
        return false;
    }
    return true;
}
