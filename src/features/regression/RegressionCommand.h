/*
 * Declares the command identifiers and the lookups between them and their texts. Code that
 * receives a text turns it into an enum value with fromRawValue, and from there on works with the
 * enum. A new command needs a case here, a row in the lookup table and a higher `count`.
 */
#pragma once

#include <QMetaType>
#include <QString>
#include <array>
#include <optional>

// The commands the regression channel understands, in their declaration order. The raw value
// (the "command" text a harness sends) is the case name with a lower-case first letter.
enum class RegressionCommand {
    ToggleExpanded,
    ShowTeaser,
    HideTeaser,
    PresentHover,
    DismissHover,
    PresentTaskReminder,
    DismissTaskReminder,
    PrepareClipboardRegression,
    PrepareClipboardStressRegression,
    PrepareClipboardLargeStressRegression,
    PrepareClipboardMassiveStressRegression,
    MoveClipboardSelection,
    PrepareTaskCreateComposerRegression,
    ApplyCreateComposerKeyboardAction,
    SubmitTaskCreateComposerRegression,
    TypeCreateComposerTextRegression,
    PressDeleteInCreateComposerRegression,
    ProbeCreateComposerTypingPassthroughRegression,
    PrepareLiveLayoutRegression,
    OpenTasksTabRegression,
    PrepareCompletedHistoryRegression,
    HandoffLiveTasksRegression,
    PrepareTaskHandoffListRegression,
    PrepareTasksKeyboardSearchRegression,
    MoveTasksSelectionRegression,
    PrepareStagedMediaRevealRegression,
    PrepareClipboardHeroRegression,
    OpenClipboardPreviewRegression,
    CloseClipboardPreviewRegression,
    SetClipboardPreviewZoomRegression,
    ClearClipboardPreviewZoomRegression,
    PrepareClipboardTextLayoutRegression,
    PrepareClipboardThumbnailContrastRegression,
    PrepareClipboardTextGhostRegression,
    PrepareClipboardCodeGhostRegression,
    PrepareClipboardThumbnailPendingRegression,
    PrepareClipboardPastedImageRegression,
    PrepareClipboardPDFFooterRegression,
    OpenClipboardMediaPreviewRegression,
    SetClipboardPointerHoverRegression,
    ClearClipboardPointerHoverRegression,
    DesyncClipboardViewportFromSelectionRegression,
    CaptureClipboardRegression,
};

struct RegressionCommands {
    // The number of enum cases, written by hand; it sizes the array of all() and is checked
    // against the table at compile time.
    static constexpr int count = 43;
    // The commands in table order; the reference stays valid for the rest of the run.
    static const std::array<RegressionCommand, count>& all();
    // The inverse of fromRawValue; a value without a table row gives a null string.
    static QString rawValue(RegressionCommand command);
    // Exact, case-sensitive match; anything else is no command.
    static std::optional<RegressionCommand> fromRawValue(const QString& raw);
};

// Lets a RegressionCommand be stored in a QVariant; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(RegressionCommand)
