#include "SettingsWindowController.h"

#include "SettingsSectionNotifier.h"
#include "platform/ApplicationActivation.h"

#include <QEvent>

namespace {
QPointer<SettingsWindowController>& boundController()
{
    static QPointer<SettingsWindowController> controller;
    return controller;
}
} // namespace

SettingsWindowController::SettingsWindowController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{ }

SettingsWindowController::~SettingsWindowController()
{
    m_postChain.cancel();
    if (m_window)
        delete m_window.data();
    if (m_holdsReason && m_deps.releaseSettingsReason)
        m_deps.releaseSettingsReason();
}

void SettingsWindowController::open(std::optional<SettingsPanelSection> section)
{
    if (section)
        m_preferredSection = section;
    if (m_deps.acquireSettingsReason)
        m_deps.acquireSettingsReason();
    m_holdsReason = true;
    if (m_deps.activation)
        m_deps.activation->activate();
    if (!m_window) {
        QWindow* window = m_deps.makeWindow ? m_deps.makeWindow() : nullptr;
        if (!window) {
            m_log.error(QStringLiteral("The settings window could not be made"));
        } else {
            window->setTitle(QStringLiteral("Settings"));
            window->installEventFilter(this);
            m_window = window;
        }
    }
    if (m_window) {
        if (m_deps.present)
            m_deps.present(*m_window);
        else
            m_window->show();
    }
    postSection(kPostAttempts);
}

void SettingsWindowController::postSection(int attemptsRemaining)
{
    // One chain at a time: a new open restarts it with the full count.
    m_postChain.cancel();
    if (!m_preferredSection)
        return;
    m_deps.notifier.post(SettingsPanelSections::title(*m_preferredSection));
    if (attemptsRemaining < 1)
        return;
    QPointer<SettingsWindowController> self(this);
    m_postChain = m_deps.scheduler.after(kPostInterval, this, [self, attemptsRemaining] {
        if (self)
            self->postSection(attemptsRemaining - 1);
    });
}

std::optional<SettingsPanelSection> SettingsWindowController::consumePendingSection()
{
    std::optional<SettingsPanelSection> section = m_preferredSection;
    m_preferredSection.reset();
    if (section)
        m_postChain.cancel();
    return section;
}

void SettingsWindowController::windowWillClose()
{
    m_preferredSection.reset();
    m_postChain.cancel();
    if (m_window) {
        QWindow* window = m_window.data();
        window->removeEventFilter(this);
        m_window.clear();
        window->hide();
        // Never deleted while its own event is being delivered.
        window->deleteLater();
    }
    if (m_holdsReason) {
        m_holdsReason = false;
        if (m_deps.releaseSettingsReason)
            m_deps.releaseSettingsReason();
    }
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.data() && event->type() == QEvent::Close)
        windowWillClose();
    return QObject::eventFilter(watched, event);
}

void SettingsPresenter::bind(SettingsWindowController* controller)
{
    boundController() = controller;
}

void SettingsPresenter::open(std::optional<SettingsPanelSection> section)
{
    if (SettingsWindowController* controller = boundController())
        controller->open(section);
}

void SettingsPresenter::openTitled(const QString& sectionTitle)
{
    open(SettingsPanelSections::fromRawValue(sectionTitle));
}

std::optional<SettingsPanelSection> SettingsPresenter::consumePendingSection()
{
    if (SettingsWindowController* controller = boundController())
        return controller->consumePendingSection();
    return std::nullopt;
}

SettingsWindowController* SettingsPresenter::controller()
{
    return boundController();
}
