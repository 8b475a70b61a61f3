/*
 * Turns a selection in another application into a task title, or into an outcome that says why
 * there is none. The caller takes the source application from sourceApplicationAtPress and passes
 * it to captureSelectedText, which starts a read limited in size and time. The finished read goes
 * through resultFor and, when it holds text, validatedCapturedText; both work from their arguments
 * alone.
 */
#include "QuickTaskCaptureService.h"

#include "QuickTaskBrowserSelectionPolicy.h"
#include "QuickTaskCapturePolicy.h"
#include "QuickTaskTextPolicy.h"
#include "utilities/Logger.h"

#include <QFuture>

namespace {
// The logger is built on first use, so it does not depend on the order in which static objects are
// initialised.
const Logger& log()
{
    static const Logger logger("QuickTaskCaptureService");
    return logger;
}
}

// The reader and the tracker are held by reference and not owned, so both must outlive this
// object.
QuickTaskCaptureService::QuickTaskCaptureService(SelectionReader& reader, ApplicationTracker& applications, qsizetype maxSelectionBytes,
                                                 int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_reader(reader)
    , m_applications(applications)
    , m_maxSelectionBytes(maxSelectionBytes)
    , m_timeoutMs(timeoutMs)
{
}

std::optional<ApplicationInfo> QuickTaskCaptureService::sourceApplicationAtPress() const
{
    // Asked once, so both tests and the returned value concern the same application even if the
    // focus moves meanwhile.
    std::optional<ApplicationInfo> application = m_applications.frontmostApplication();
    if (application && (m_applications.isOwnApplication(*application) || !m_applications.isRunning(*application)))
        return std::nullopt;
    return application;
}

QFuture<QuickTaskSelectionCaptureResult> QuickTaskCaptureService::captureSelectedText(const std::optional<ApplicationInfo>& sourceApplication)
{
    // Answers at once without starting a read. The check must stay first, because the lines below
    // dereference sourceApplication.
    if (QuickTaskCapturePolicy::shouldSkipExternalSelection(sourceApplication))
        return QtFuture::makeReadyFuture(QuickTaskSelectionCaptureResult::noSelection());
    // A pure mapping: it needs no context object, so it can never outlive one.
    // Only the source application's own selection counts; the process id comes from its window.
    const SelectionSource owner{sourceApplication->windowId, sourceApplication->pid};
    // The application is captured by value: the parameter is a reference that may be gone when the
    // read finishes.
    return m_reader.readSelectedText(m_maxSelectionBytes, m_timeoutMs, owner).then([sourceApplication](const SelectionReadResult& read) {
        const QuickTaskSelectionCaptureResult result = resultFor(read, sourceApplication);
        // Sizes and outcomes only; the selected text itself is never logged.
        log().debug(QStringLiteral("Selection read: status %1, %2 characters%3, result %4")
                        .arg(int(read.status))
                        .arg(read.text.size())
                        .arg(read.truncated ? QStringLiteral(" (cut)") : QString())
                        .arg(int(result.kind)));
        return result;
    });
}

QuickTaskSelectionCaptureResult QuickTaskCaptureService::validatedCapturedText(const QString& text,
                                                                               const std::optional<ApplicationInfo>& sourceApplication)
{
    const std::optional<QString> title = QuickTaskCapturedText::title(text);
    // The address test gets the normalised title, not the raw text, so white space around an
    // address makes no difference.
    if (title && QuickTaskBrowserSelectionPolicy::shouldRejectLikelyTabURL(*title, sourceApplication))
        return QuickTaskSelectionCaptureResult::copyFallbackFailed();
    if (!title)
        return QuickTaskSelectionCaptureResult::noSelection();
    return QuickTaskSelectionCaptureResult::captured(*title);
}

QuickTaskSelectionCaptureResult QuickTaskCaptureService::resultFor(const SelectionReadResult& read,
                                                                   const std::optional<ApplicationInfo>& sourceApplication)
{
    // This method is public and can be called without captureSelectedText, so the check is
    // repeated: without a source, even a read that holds text counts as no selection.
    if (QuickTaskCapturePolicy::shouldSkipExternalSelection(sourceApplication))
        return QuickTaskSelectionCaptureResult::noSelection();
    switch (read.status) {
    case SelectionReadResult::Status::Text:
        return validatedCapturedText(read.text, sourceApplication);
    case SelectionReadResult::Status::NoOwner:
        return QuickTaskSelectionCaptureResult::noSelection();
    case SelectionReadResult::Status::NotText:
    case SelectionReadResult::Status::TimedOut:
    case SelectionReadResult::Status::Unavailable:
        // Something may be selected, but it could not be handed over as text.
        return QuickTaskSelectionCaptureResult::copyFallbackFailed();
    }
    // Reached only by a status value outside the cases above.
    return QuickTaskSelectionCaptureResult::noSelection();
}
