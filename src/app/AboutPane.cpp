/*
 * Builds the About text, its list of actions and the support contact from the dependencies handed
 * over at construction. Links and the support address are optional: an empty one leaves its action
 * out. Text and support draft both take their diagnostics from the same version and build, so what
 * the user reads matches what support receives.
 */
#include "AboutPane.h"

#include "features/about/AboutSupportMailDelivery.h"
#include "utilities/Logger.h"

namespace {
const Logger& logger()
{
    static const Logger logger("AboutSupport");
    return logger;
}
} // namespace

AboutPane::AboutPane(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
    if (m_deps.links.website.isEmpty())
        logger().info(QStringLiteral("This build names no web site; the About pane offers no links"));
    if (m_deps.links.supportAddress.isEmpty())
        logger().info(QStringLiteral("This build names no support address; the About pane offers no mail"));
}

QString AboutPane::text() const
{
    return QStringLiteral("Kalvor\nVersion ") + AboutSupport::versionSummary(m_deps.shortVersion, m_deps.build)
           + QStringLiteral("\n\n") + AboutSupport::runningDiagnostics(m_deps.shortVersion, m_deps.build);
}

QList<PlainShellWindow::Action> AboutPane::actions() const
{
    QList<PlainShellWindow::Action> actions;
    // The order of the calls below is the order of the actions. Each action copies the opener and
    // its address, so it doesn't need the pane.
    const auto link = [this, &actions](const QString& label, const QUrl& url) {
        if (!url.isEmpty())
            actions.append({label, [open = m_deps.openUrl, url] { open(url); }});
    };
    link(QStringLiteral("Website"), m_deps.links.website);
    link(QStringLiteral("Privacy"), m_deps.links.privacy);
    link(QStringLiteral("Support"), m_deps.links.supportPage);
    // Unlike the links, this action holds the pane itself, which must outlive it.
    if (!m_deps.links.supportAddress.isEmpty())
        actions.append({QStringLiteral("Contact Support"), [this] { contactSupport(); }});
    return actions;
}

QString AboutPane::contactSupport() const
{
    const QString address = m_deps.links.supportAddress;
    if (address.isEmpty())
        return QStringLiteral("none");
    const QString diagnostics = AboutSupport::runningDiagnostics(m_deps.shortVersion, m_deps.build);
    const auto handler = AboutSupportMailDelivery::mailtoHandlerDesktopId(m_deps.handlers);
    if (AboutSupportMailDelivery::action(handler) == AboutSupportMailDelivery::Action::ComposeInMailClient) {
        // Without a URL nothing is opened. A failed open ends in "none" and doesn't fall back to
        // copying the draft.
        if (const auto url = AboutSupport::supportMailURL(address, diagnostics); url && m_deps.openUrl(*url))
            return QStringLiteral("mail");
        return QStringLiteral("none");
    }
    // A null pasteboard skips the copy and gives "none".
    if (m_deps.pasteboard && AboutSupportMailDelivery::copyDraft(address, diagnostics, *m_deps.pasteboard)) {
        logger().info(QStringLiteral("Support draft copied (mail handler %1)").arg(handler.value_or(QStringLiteral("none"))));
        return QStringLiteral("copied");
    }
    return QStringLiteral("none");
}
