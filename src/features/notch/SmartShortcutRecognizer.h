#pragma once

#include "ShortcutAction.h"

#include <optional>
#include <variant>

class SettingsStore;

// Turns the changes of the Alt key into the Alt double-tap: two releases of Alt, each after a
// press and with Super up, at most doubleTapInterval apart (release to release, inclusive), ask
// for the command session. The tap that opens a session arms the layer; a tick more than
// layerTimeout after that forgets it. Times are seconds on one monotonic clock.
//
// A value: the manager holds one and feeds it every change.
struct SmartShortcutRecognizer {
    struct FlagsChanged {
        bool optionDown = false;
        bool commandDown = false;
        double timestamp = 0;
    };
    struct Tick {
        double now = 0;
    };
    using Event = std::variant<FlagsChanged, Tick>;

    static constexpr double doubleTapInterval = 0.32;
    static constexpr double layerTimeout = 1.2;
    // Times are whole milliseconds turned into seconds: an interval of exactly 0.32 s must not be
    // lost to rounding.
    static constexpr double timeTolerance = 1e-9;

    std::optional<double> lastOptionUpTime;
    bool optionWasDown = false;
    std::optional<double> armedAt;

    bool isArmed() const { return armedAt.has_value(); }

    std::optional<ShortcutAction> handle(const Event& event, const SettingsStore& settings);
    std::optional<ShortcutAction> handleFlagsChanged(bool optionDown, bool commandDown, double timestamp,
                                                     const SettingsStore& settings);
    std::optional<ShortcutAction> handleTick(double now);
    void reset();

    bool operator==(const SmartShortcutRecognizer&) const = default;
};
