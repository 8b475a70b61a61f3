#pragma once

#include "RegressionCommandRequest.h"

#include <QString>
#include <QVariantMap>
#include <optional>

class QDBusMessage;

// Turns a command dictionary into a request. The dictionary comes from another process, so the
// parser trusts nothing in it: a value of the wrong type counts as absent (the command's default
// applies), while a value of the right type that is out of bounds (an over-long text, an
// integer beyond the limits, a number that is not finite) refuses the whole command, since
// running it with a silently changed value would test something else than what was asked.
struct RegressionCommandParser {
    // Bounds of what one command may carry.
    static constexpr int maximumEntries = 32;
    static constexpr int maximumCommandLength = 128;
    static constexpr int maximumTitleLength = 4096;
    static constexpr int maximumNameLength = 64; // "action" and "phase"
    static constexpr int maximumDelta = 10000;   // |delta| and |hoverIndex|
    static constexpr double maximumZoomScale = 1000;

    struct Result {
        std::optional<RegressionCommandRequest> request;
        // Why nothing runs, for the log; empty when a request was made. Never contains the
        // texts the command carried, only their names and sizes.
        QString refusal;
    };

    // Values are plain QVariants: QString, bool, the integer types, double.
    static Result parse(const QVariantMap& dictionary);
    // A D-Bus signal whose only argument is an a{sv} dictionary.
    static Result parse(const QDBusMessage& message);

    // The integer in `value` when it is one of the integer types and fits in an int.
    static std::optional<qint64> integerValue(const QVariant& value);
};
