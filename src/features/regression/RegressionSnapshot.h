#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The island's observable state as the regression harness reads it from "regression-state.json":
// one flat record, rewritten in full after every step. Every field is optional here; a field that
// is absent is left out of the file (never written as null). Which fields a snapshot holds depends
// on the subsystems that contribute to it (see RegressionSnapshotProvider): the panel fields
// (window frame to content mode), the clipboard fields, the task fields and the Live layout fields
// each come from their own provider, and `updatedAt` from the channel itself.
struct RegressionSnapshot {
    // Panel window and state machine
    std::optional<double> windowX;
    std::optional<double> windowY;
    std::optional<double> windowWidth;
    std::optional<double> windowHeight;
    std::optional<bool> panelVisible;
    std::optional<QString> panelState;
    std::optional<bool> hasHardwareNotch;
    std::optional<double> launchMorphProgress;
    std::optional<QString> motionPhase;
    std::optional<double> shellWidth;
    std::optional<double> shellHeight;
    std::optional<double> contentOpacity;
    std::optional<QString> contentMode;
    // Clipboard store
    std::optional<int> clipboardSelectedIndex;
    std::optional<int> clipboardFilteredCount;
    std::optional<int> clipboardSelectionRevision;
    std::optional<QString> clipboardSearchQuery;
    std::optional<int> clipboardPresentationCacheCount;
    std::optional<int> clipboardPayloadCacheCount;
    std::optional<int> clipboardCatalogCount;
    std::optional<QString> clipboardPreviewedItemID;
    // Task store and the create composer
    std::optional<bool> isTaskCreateOpen;
    std::optional<bool> isTaskDetailOpen;
    std::optional<QString> createComposerFocus;
    std::optional<QString> createComposerDraftTitle;
    std::optional<QString> createComposerConfirmationTitle;
    std::optional<bool> createComposerPassesDeleteKey;
    std::optional<bool> createComposerPassesSnoozeKey;
    std::optional<int> tasksCount;
    std::optional<QString> selectedTaskTitle;
    std::optional<QString> tasksSearchQuery;
    std::optional<bool> isTasksSearchFocused;
    std::optional<bool> isPanelDismissing;
    // Live layout budget
    std::optional<QString> liveVisibleSections;
    std::optional<double> liveCalendarHeight;
    std::optional<double> liveMediaHeight;
    std::optional<double> liveTasksHeight;
    std::optional<bool> liveMediaBodyContentFits;
    std::optional<bool> liveMediaUsesFooterProgress;
    std::optional<QString> liveOutputDeviceName;
    std::optional<bool> liveAmbientCinemaActive;
    std::optional<QString> liveAmbientCinemaPresentation;
    // Time of publishing, seconds since 1970-01-01 00:00 UTC with fraction
    std::optional<double> updatedAt;

    bool operator==(const RegressionSnapshot&) const = default;

    // Keys are the field names; absent fields are left out.
    QJsonObject toJson() const;
    // Reads what toJson() wrote; keys of the wrong type are left absent, unknown keys ignored.
    static RegressionSnapshot fromJson(const QJsonObject& object);
};
