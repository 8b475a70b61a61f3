/*
 * Starts a detached second copy of the running executable and reports failure through an optional
 * error text.
 */
#include "ProcessRelauncher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

bool ProcessRelauncher::startNewInstance(QString* error)
{
    const QString program = QCoreApplication::applicationFilePath();
    // The file can vanish while the process runs, for instance during an update, so it is checked
    // before the launch to give a clear message.
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        if (error)
            *error = QStringLiteral("the executable is gone: ") + program;
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("--relaunched-after"), QString::number(QCoreApplication::applicationPid())});
    if (!process.startDetached()) {
        if (error)
            *error = process.errorString();
        return false;
    }
    return true;
}
