#pragma once

// Which sections the Live tab shows.
struct LiveVisibleSections {
    bool showsCalendar = true;
    bool showsMedia = true;
    bool showsTasks = true;

    bool operator==(const LiveVisibleSections&) const = default;
};
