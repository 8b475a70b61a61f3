#pragma once

#include "features/calendar/CalendarLiveEvent.h"
#include "features/calendar/CalendarPermissionStatus.h"
#include "features/media/LiveLayoutBudget.h"

#include <QString>
#include <optional>

// What the Live calendar card shows for the store's calendar state: which body, its texts and
// button, the identity the card is keyed by (a new identity swaps the whole card), and its
// heights. Pure.
struct CalendarLiveCardPresentation {
    enum class Body { ClearDay,
                      Permission,
                      Events };
    enum class Action { None,
                        Connect,
                        OpenSettings };

    struct Input {
        CalendarPermissionStatus status = CalendarPermissionStatus::unknown;
        std::optional<CalendarLiveEvent> current;
        std::optional<CalendarLiveEvent> next;
        std::optional<QString> errorMessage;
        bool isRequestInFlight = false;
    };

    struct Content {
        Body body = Body::ClearDay;
        QString title;
        QString subtitle;
        QString buttonTitle;
        Action action = Action::None;
        // The permission card's button is off while any request runs.
        bool isButtonDisabled = false;
        // The permission card uses orange, everything else the card's white accent.
        bool usesWarningAccent = false;
        bool operator==(const Content&) const = default;
    };

    static Content content(const Input& input);
    // "unknown", "not-determined", "requesting", "denied", "empty" or "events-<now id>-<next id>".
    static QString calendarStateIdentity(const Input& input);
    // "now-<id>" / "next-<id>", "none" standing in for a missing event.
    static QString columnIdentity(const std::optional<CalendarLiveEvent>& event, bool isCurrentColumn);
    static bool isSoloSpaciousCard(bool isSoloSection, LiveSectionDensity density)
    {
        return isSoloSection && density == LiveSectionDensity::Spacious;
    }
    // The card's height less its header, the header's spacing and the paddings; never negative.
    static double interiorContentHeight(double calendarHeight, LiveSectionDensity density);
    static double columnHeight(double calendarHeight, LiveSectionDensity density);
};
