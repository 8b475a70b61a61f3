#pragma once

#include <QDateTime>
#include <optional>

// What a click on a card body does: the first click copies, a second one within the double-click
// interval opens the preview instead.
struct ClipboardCardClickAction {
    enum class Action { Copy,
                        Preview };

    struct Resolution {
        Action action = Action::Copy;
        // The click to remember for the next one; nothing after a double click.
        std::optional<QDateTime> rememberedClickAt;
        bool operator==(const Resolution&) const = default;
    };

    // The desktop's double-click interval in seconds, read each time.
    static double doubleClickInterval();
    // How long the island waits after a click-copy before it closes: 80 ms longer than the
    // double-click interval and never under 300 ms (so a second click can still open the preview).
    static quint64 copyDismissDelayMilliseconds(double doubleClickIntervalSeconds);
    static quint64 copyDismissDelayMilliseconds() { return copyDismissDelayMilliseconds(doubleClickInterval()); }

    static Resolution resolveBodyButtonClick(
        const QDateTime& now, const std::optional<QDateTime>& lastPrimaryClickAt, double doubleClickIntervalSeconds);

    // The same rule on monotonic seconds (Clock::uptime), which a change of the wall clock cannot
    // turn into a double click or keep from being one.
    struct MonotonicResolution {
        Action action = Action::Copy;
        std::optional<double> rememberedClickAt;
        bool operator==(const MonotonicResolution&) const = default;
    };
    static MonotonicResolution resolveBodyButtonClick(
        double nowSeconds, const std::optional<double>& lastPrimaryClickAtSeconds, double doubleClickIntervalSeconds);
};
