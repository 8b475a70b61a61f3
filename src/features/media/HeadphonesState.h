#pragma once

#include <QString>
#include <optional>

// The output device as the media card shows it.
struct HeadphonesState {
    enum class Kind { Headphones,
                      Speakers,
                      Unavailable };

    Kind kind = Kind::Unavailable;
    QString deviceName;
    QString statusText;
    std::optional<int> batteryPercent;
    std::optional<double> volume;
    bool canSetVolume = false;

    bool operator==(const HeadphonesState&) const = default;
};
