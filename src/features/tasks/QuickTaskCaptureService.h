#pragma once

#include "QuickTaskSelectionCaptureResult.h"
#include "platform/ApplicationInfo.h"
#include "platform/ApplicationTracker.h"
#include "platform/SelectionReader.h"

#include <QFuture>
#include <QObject>
#include <optional>

// Turns the text selected in the frontmost application into a task title for quick add. On X11
// the selected text is the PRIMARY selection, read over a private connection off the GUI thread;
// nothing is copied, no keystroke is sent and the clipboard is never touched. The outcome says
// why no title was taken, for the composer's notice.
class QuickTaskCaptureService final : public QObject {
    Q_OBJECT
public:
    // Only the beginning of a long selection is fetched: far more than a 48-character title
    // needs, even after collapsing leading white space.
    static constexpr qsizetype defaultMaxSelectionBytes = 256 * 1024;
    static constexpr int defaultTimeoutMs = 800;

    // `applications`: the window manager's view of the frontmost application.
    QuickTaskCaptureService(SelectionReader& reader, ApplicationTracker& applications, qsizetype maxSelectionBytes = defaultMaxSelectionBytes,
                            int timeoutMs = defaultTimeoutMs, QObject* parent = nullptr);

    // The application quick add takes its selection from: the owner of the active window, as the
    // window manager reports it. Quick add asks for it the moment its shortcut is pressed, before
    // the island takes the focus.
    std::optional<ApplicationInfo> frontmostApplication() const { return m_applications.frontmostApplication(); }
    // The frontmost application as a source of selected text: none when it is this process (by
    // process id; an application without a desktop file is still another application) or its
    // process no longer runs.
    std::optional<ApplicationInfo> sourceApplicationAtPress() const;

    // `sourceApplication`: the application that was frontmost when quick add was asked for
    // (nothing: no selection is taken). Finishes on the GUI thread.
    QFuture<QuickTaskSelectionCaptureResult> captureSelectedText(const std::optional<ApplicationInfo>& sourceApplication);

    // What a read of the selection means for quick add.
    static QuickTaskSelectionCaptureResult resultFor(const SelectionReadResult& read, const std::optional<ApplicationInfo>& sourceApplication);
    // A browser's lone web address is refused; text that normalises to nothing is no selection;
    // anything else is captured as its normalised title.
    static QuickTaskSelectionCaptureResult validatedCapturedText(const QString& text, const std::optional<ApplicationInfo>& sourceApplication);

private:
    SelectionReader& m_reader;
    ApplicationTracker& m_applications;
    qsizetype m_maxSelectionBytes;
    int m_timeoutMs;
};
