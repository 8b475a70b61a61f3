#pragma once

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>

// The environment the real kalvor runs with in a session test: a throw-away home (HOME and the
// XDG folders below it), no test host, captures in their default place, and the regression
// channel on or off as the test asks.
namespace KalvorTestEnvironment {

enum class Channel { On,
                     Off };

inline QProcessEnvironment forHome(const QString& home, Channel channel)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_CACHE_HOME", home + "/.cache");
    environment.remove("KALVOR_TEST_HOST");
    environment.remove("KALVOR_REGRESSION_CAPTURE_DIR");
    if (channel == Channel::On)
        environment.insert("KALVOR_REGRESSION_CONTROL", "1");
    else
        environment.remove("KALVOR_REGRESSION_CONTROL");
    return environment;
}

// A fixed-offset zone (tz database "Etc/GMT" names, whose sign is inverted) where the local time
// now is between 11:00 and 12:59, so that a test's "due in two hours" stays today whenever it runs.
inline QString middayZone()
{
    int offset = 12 - QDateTime::currentDateTimeUtc().time().hour();
    if (offset > 14)
        offset -= 24;
    if (offset < -12)
        offset += 24;
    if (offset == 0)
        return QStringLiteral("Etc/GMT");
    return offset > 0 ? QStringLiteral("Etc/GMT-%1").arg(offset) : QStringLiteral("Etc/GMT+%1").arg(-offset);
}

} // namespace KalvorTestEnvironment
