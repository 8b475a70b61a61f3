#pragma once

#include "features/clipboard/ClipboardItem.h"
#include "platform/ApplicationTracker.h"

#include <QObject>
#include <optional>

// Remembers which other application was in front while the user worked, so a new clip is
// credited to the application that was frontmost before the change was noticed, never to this
// application and never to a dock, panel or other window kept out of the task bar.
class ClipboardSourceAppTracker : public QObject {
    Q_OBJECT
public:
    explicit ClipboardSourceAppTracker(ApplicationTracker& applications, QObject* parent = nullptr);

    // Called on every poll step and after every copy back: notes the frontmost application (every
    // activation of a foreign application is noted as well).
    void sampleFrontmostForNextCapture();
    // The application to credit for a change just noticed: the last sample when it still runs,
    // else the last activated foreign application when it still runs.
    std::optional<ApplicationInfo> previousForeignApplicationForCapture() const;
    // The clip with the application's name, desktop-file id and icon, when it qualifies.
    ClipboardItem withSourceMetadata(ClipboardItem item, const std::optional<ApplicationInfo>& application) const;

    std::optional<ApplicationInfo> lastForeignApplication() const { return m_lastForeign; }
    std::optional<ApplicationInfo> previousForeignSample() const { return m_previousSample; }

private:
    void rememberIfForeign(const std::optional<ApplicationInfo>& application);
    bool isForeignRegular(const ApplicationInfo& application) const;

    ApplicationTracker& m_applications;
    std::optional<ApplicationInfo> m_lastForeign;
    std::optional<ApplicationInfo> m_previousSample;
};
