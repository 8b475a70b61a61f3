#pragma once

#include <QString>
#include <optional>

// The optional parameters of one regression command, read once from the command's dictionary.
// A key that is missing or carries a value of the wrong type is absent here; each command applies
// its own default.
struct RegressionCommandParameters {
    std::optional<int> moveDelta;            // "delta"
    std::optional<QString> draftTitle;       // "title"
    std::optional<QString> keyboardAction;   // "action"
    std::optional<bool> showsCalendar;       // "calendar"
    std::optional<bool> showsMedia;          // "media"
    std::optional<bool> showsTasks;          // "tasks"
    std::optional<QString> mediaRevealPhase; // "phase"
    std::optional<int> hoverIndex;           // "hoverIndex"
    std::optional<double> zoomScale;         // "zoomScale"

    bool operator==(const RegressionCommandParameters&) const = default;
};
