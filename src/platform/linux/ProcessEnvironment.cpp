/*
 * Looks up variables in the process's own environment, where a variable set to nothing gives an
 * empty string and an unset one gives nullopt.
 */
#include "ProcessEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

std::optional<QString> ProcessEnvironment::value(const QString& name) const
{
    const QByteArray key = name.toLocal8Bit();
    if (!qEnvironmentVariableIsSet(key.constData()))
        return std::nullopt;
    return qEnvironmentVariable(key.constData());
}

ProcessEnvironment& ProcessEnvironment::shared()
{
    static ProcessEnvironment environment;
    return environment;
}
