#pragma once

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

} // namespace KalvorTestEnvironment
