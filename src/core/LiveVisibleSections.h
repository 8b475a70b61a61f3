#pragma once

// Which sections the Live tab shows.
struct LiveVisibleSections {
    bool showsCalendar = true;
    bool showsMedia = true;
    bool showsTasks = true;

    int visibleCount() const { return int(showsCalendar) + int(showsMedia) + int(showsTasks); }
    bool includesTasks() const { return showsTasks; }
    bool isSoloCalendar() const { return showsCalendar && !showsMedia && !showsTasks; }
    bool isSoloMedia() const { return showsMedia && !showsCalendar && !showsTasks; }
    bool isSoloTasks() const { return showsTasks && !showsCalendar && !showsMedia; }

    // The Live tab keeps at least one section: a section may be switched off only while another
    // one shows. The settings store's guarded switches and the Live layout policy both ask these.
    bool canDisableCalendar() const { return showsMedia || showsTasks; }
    bool canDisableNowPlaying() const { return showsCalendar || showsTasks; }
    bool canDisableTasksInLive() const { return showsCalendar || showsMedia; }

    bool operator==(const LiveVisibleSections&) const = default;
};
