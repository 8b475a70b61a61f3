/*
 * Remembers foreign applications from two feeds, activation signals and explicit samples of the
 * frontmost one, which must pass the same test. A candidate that fails leaves the earlier memory
 * untouched. Whether the remembered application still runs is asked again on reading, since it may
 * have quit in between.
 */
#include "ClipboardSourceAppTracker.h"

#include "ClipboardSourceAppMetadata.h"

ClipboardSourceAppTracker::ClipboardSourceAppTracker(ApplicationTracker& applications, QObject* parent)
    : QObject(parent)
    , m_applications(applications)
{
    // Seeds the memory before any activation arrives, so an application already in front can be
    // credited.
    sampleFrontmostForNextCapture();
    connect(&m_applications, &ApplicationTracker::applicationActivated, this,
            [this](const ApplicationInfo& application) {
                // Activations are samples too: with changes announced, no tick samples in between.
                rememberIfForeign(application);
                if (isForeignRegular(application))
                    m_previousSample = application;
            });
}

bool ClipboardSourceAppTracker::isForeignRegular(const ApplicationInfo& application) const
{
    return m_applications.isRunning(application) && !m_applications.isOwnApplication(application) && application.isRegular;
}

void ClipboardSourceAppTracker::rememberIfForeign(const std::optional<ApplicationInfo>& application)
{
    if (application && isForeignRegular(*application))
        m_lastForeign = application;
}

void ClipboardSourceAppTracker::sampleFrontmostForNextCapture()
{
    // While this application is in front the sample fails the test, and the one used before it
    // stays remembered.
    const std::optional<ApplicationInfo> frontmost = m_applications.frontmostApplication();
    rememberIfForeign(frontmost);
    if (frontmost && isForeignRegular(*frontmost))
        m_previousSample = frontmost;
}

std::optional<ApplicationInfo> ClipboardSourceAppTracker::previousForeignApplicationForCapture() const
{
    if (m_previousSample && m_applications.isRunning(*m_previousSample))
        return m_previousSample;
    if (m_lastForeign && m_applications.isRunning(*m_lastForeign))
        return m_lastForeign;
    return std::nullopt;
}

ClipboardItem ClipboardSourceAppTracker::withSourceMetadata(ClipboardItem item, const std::optional<ApplicationInfo>& application) const
{
    // No fallback is given: the caller has already chosen, and an application that has quit since
    // then leaves the clip unchanged.
    const std::optional<ClipboardSourceAppMetadata> source = ClipboardSourceAppMetadata::capture(application, std::nullopt, m_applications);
    if (!source)
        return item;
    // The three fields are replaced together, absent values included, so an old icon cannot stay
    // beside a new name.
    item.sourceAppName = source->name;
    item.sourceBundleIdentifier = source->bundleIdentifier;
    item.sourceIconData = source->iconData;
    return item;
}
