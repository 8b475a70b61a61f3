/*
 * Maps each regression command to its raw text and back. One constant table is the source for all
 * three lookups: the list of commands, the text of a command and the command of a text. The list
 * and the hash are built from it on first use and then kept for the life of the process, so the
 * table is the only place here to edit when a command is added.
 */
#include "RegressionCommand.h"

#include <QHash>

namespace {
// One row of the table; `raw` points at a string literal, so it stays valid for the whole run and
// needs no owner.
struct Entry {
    RegressionCommand command;
    const char* raw;
};

// The rows follow the order of the enum, and all() hands them out in this order. Each command and
// each text must appear once: rawValue would stop at the first of two rows with the same command,
// while the hash in fromRawValue would keep the last of two rows with the same text.
constexpr Entry entries[] = {
    {RegressionCommand::ToggleExpanded, "toggleExpanded"},
    {RegressionCommand::ShowTeaser, "showTeaser"},
    {RegressionCommand::HideTeaser, "hideTeaser"},
    {RegressionCommand::PresentHover, "presentHover"},
    {RegressionCommand::DismissHover, "dismissHover"},
    {RegressionCommand::PresentTaskReminder, "presentTaskReminder"},
    {RegressionCommand::DismissTaskReminder, "dismissTaskReminder"},
    {RegressionCommand::PrepareClipboardRegression, "prepareClipboardRegression"},
    {RegressionCommand::PrepareClipboardStressRegression, "prepareClipboardStressRegression"},
    {RegressionCommand::PrepareClipboardLargeStressRegression, "prepareClipboardLargeStressRegression"},
    {RegressionCommand::PrepareClipboardMassiveStressRegression, "prepareClipboardMassiveStressRegression"},
    {RegressionCommand::MoveClipboardSelection, "moveClipboardSelection"},
    {RegressionCommand::PrepareTaskCreateComposerRegression, "prepareTaskCreateComposerRegression"},
    {RegressionCommand::ApplyCreateComposerKeyboardAction, "applyCreateComposerKeyboardAction"},
    {RegressionCommand::SubmitTaskCreateComposerRegression, "submitTaskCreateComposerRegression"},
    {RegressionCommand::TypeCreateComposerTextRegression, "typeCreateComposerTextRegression"},
    {RegressionCommand::PressDeleteInCreateComposerRegression, "pressDeleteInCreateComposerRegression"},
    {RegressionCommand::ProbeCreateComposerTypingPassthroughRegression, "probeCreateComposerTypingPassthroughRegression"},
    {RegressionCommand::PrepareLiveLayoutRegression, "prepareLiveLayoutRegression"},
    {RegressionCommand::OpenTasksTabRegression, "openTasksTabRegression"},
    {RegressionCommand::PrepareCompletedHistoryRegression, "prepareCompletedHistoryRegression"},
    {RegressionCommand::HandoffLiveTasksRegression, "handoffLiveTasksRegression"},
    {RegressionCommand::PrepareTaskHandoffListRegression, "prepareTaskHandoffListRegression"},
    {RegressionCommand::PrepareTasksKeyboardSearchRegression, "prepareTasksKeyboardSearchRegression"},
    {RegressionCommand::MoveTasksSelectionRegression, "moveTasksSelectionRegression"},
    {RegressionCommand::PrepareStagedMediaRevealRegression, "prepareStagedMediaRevealRegression"},
    {RegressionCommand::PrepareClipboardHeroRegression, "prepareClipboardHeroRegression"},
    {RegressionCommand::OpenClipboardPreviewRegression, "openClipboardPreviewRegression"},
    {RegressionCommand::CloseClipboardPreviewRegression, "closeClipboardPreviewRegression"},
    {RegressionCommand::SetClipboardPreviewZoomRegression, "setClipboardPreviewZoomRegression"},
    {RegressionCommand::ClearClipboardPreviewZoomRegression, "clearClipboardPreviewZoomRegression"},
    {RegressionCommand::PrepareClipboardTextLayoutRegression, "prepareClipboardTextLayoutRegression"},
    {RegressionCommand::PrepareClipboardThumbnailContrastRegression, "prepareClipboardThumbnailContrastRegression"},
    {RegressionCommand::PrepareClipboardTextGhostRegression, "prepareClipboardTextGhostRegression"},
    {RegressionCommand::PrepareClipboardCodeGhostRegression, "prepareClipboardCodeGhostRegression"},
    {RegressionCommand::PrepareClipboardThumbnailPendingRegression, "prepareClipboardThumbnailPendingRegression"},
    {RegressionCommand::PrepareClipboardPastedImageRegression, "prepareClipboardPastedImageRegression"},
    {RegressionCommand::PrepareClipboardPDFFooterRegression, "prepareClipboardPDFFooterRegression"},
    {RegressionCommand::OpenClipboardMediaPreviewRegression, "openClipboardMediaPreviewRegression"},
    {RegressionCommand::SetClipboardPointerHoverRegression, "setClipboardPointerHoverRegression"},
    {RegressionCommand::ClearClipboardPointerHoverRegression, "clearClipboardPointerHoverRegression"},
    {RegressionCommand::DesyncClipboardViewportFromSelectionRegression, "desyncClipboardViewportFromSelectionRegression"},
    {RegressionCommand::CaptureClipboardRegression, "captureClipboardRegression"},
};
// Stops the build when a row is added or dropped without changing `count`. It compares numbers
// only, so a repeated or misplaced row still passes.
static_assert(std::size(entries) == RegressionCommands::count);
}

// Returns a reference to a function-local static, which is built once, even when threads race for
// the first call, and stays valid afterwards.
const std::array<RegressionCommand, RegressionCommands::count>& RegressionCommands::all()
{
    static const auto commands = [] {
        std::array<RegressionCommand, count> result{};
        // Indexing both arrays up to `count` stays in bounds because the assertion above ties the
        // table's size to it.
        for (int i = 0; i < count; ++i)
            result[size_t(i)] = entries[i].command;
        return result;
    }();
    return commands;
}

// A linear search, so the result does not depend on the enum's numeric values matching row
// positions.
QString RegressionCommands::rawValue(RegressionCommand command)
{
    for (const Entry& entry : entries) {
        if (entry.command == command)
            return QString::fromLatin1(entry.raw);
    }
    // Reached only for a value that has no row, such as a number cast to the enum; the caller gets
    // a null string.
    return QString();
}

// The hash is filled on the first call, so later lookups do not scan the table. The keys are
// stored as written, which makes "ToggleExpanded" miss where "toggleExpanded" is found.
std::optional<RegressionCommand> RegressionCommands::fromRawValue(const QString& raw)
{
    static const QHash<QString, RegressionCommand> byRaw = [] {
        QHash<QString, RegressionCommand> map;
        for (const Entry& entry : entries)
            map.insert(QString::fromLatin1(entry.raw), entry.command);
        return map;
    }();
    const auto it = byRaw.constFind(raw);
    if (it == byRaw.constEnd())
        return std::nullopt;
    return *it;
}
