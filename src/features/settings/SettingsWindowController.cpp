/*
 * Opens one settings window at a time and repeats the wanted section until a view takes it. open()
 * shows the current window, else takes over the spare, else makes one, and then starts the post
 * chain; consumePendingSection() hands the section over and ends that chain. A Close event seen by
 * the event filter leads to windowWillClose(), which clears the state and schedules the next
 * spare. SettingsPresenter forwards its calls to whichever controller is bound.
 */
#include "SettingsWindowController.h"

#include "SettingsSectionNotifier.h"
#include "platform/ApplicationActivation.h"

#include <QEvent>

namespace {
// A QPointer reads as null once the controller is destroyed, so the presenter's null checks also
// cover a controller that is gone.
QPointer<SettingsWindowController>& boundController()
{
    static QPointer<SettingsWindowController> controller;
    return controller;
}
} // namespace

// The dependencies hold the scheduler and the notifier by reference, so both must stay alive as
// long as this controller uses them.
SettingsWindowController::SettingsWindowController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // A window made ahead must start fresh: one that heard a section request while hidden has
    // moved there, so it is made again.
    connect(&m_deps.notifier, &SettingsSectionNotifier::openSectionRequested, this, [this] {
        if (!m_spare)
            return;
        dropSpare();
        scheduleSpare();
    });
}

SettingsWindowController::~SettingsWindowController()
{
    m_postChain.cancel();
    m_spareTask.cancel();
    delete m_spare.data();
    if (m_window)
        delete m_window.data();
    if (m_holdsReason && m_deps.releaseSettingsReason)
        m_deps.releaseSettingsReason();
}

void SettingsWindowController::open(std::optional<SettingsPanelSection> section)
{
    // An open without a section keeps one that is still pending, and the chain below announces it
    // again.
    if (section)
        m_preferredSection = section;
    if (m_deps.acquireSettingsReason)
        m_deps.acquireSettingsReason();
    m_holdsReason = true;
    if (m_deps.activation)
        m_deps.activation->activate();
    if (!m_window) {
        m_spareTask.cancel();
        QWindow* window = m_spare.data();
        // Clearing the spare before any section is posted keeps the openSectionRequested handler
        // from dropping the window that is about to be shown.
        m_spare.clear();
        if (window && m_deps.prepareWindow)
            m_deps.prepareWindow(*window);
        if (!window)
            window = m_deps.makeWindow ? m_deps.makeWindow() : nullptr;
        if (!window) {
            m_log.error(QStringLiteral("The settings window could not be made"));
        } else {
            window->setTitle(QStringLiteral("Settings"));
            // The filter is how the controller learns of the window's Close event; it goes on when
            // the window is adopted, so a spare is not watched.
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
    // The post comes before the attempts check, so a count of 12 gives one post at once and up to
    // 12 more, 0.08 s apart, the last after about 0.96 s. If the section is taken during a post,
    // the next tick finds none and stops.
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
    // Resetting makes the handover one-time: a second call returns nullopt until another open
    // names a section.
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
        // The pointer is cleared before hiding so that events sent by hide() no longer match
        // m_window, and so that scheduleSpare() below does not turn back because a window is still
        // open.
        m_window.clear();
        window->hide();
        // Never deleted while its own event is being delivered.
        window->deleteLater();
    }
    if (m_holdsReason) {
        // The flag drops before the callback runs, so a nested close or the destructor does not
        // release the reason again.
        m_holdsReason = false;
        if (m_deps.releaseSettingsReason)
            m_deps.releaseSettingsReason();
    }
    scheduleSpare();
}

void SettingsWindowController::scheduleSpare()
{
    m_spareTask.cancel();
    if (m_window || m_spare || !m_deps.makeWindow)
        return;
    QPointer<SettingsWindowController> self(this);
    m_spareTask = m_deps.scheduler.after(kSpareDelay, this, [self] {
        // The state is checked again because a window may have been opened, or the controller
        // destroyed, during the delay.
        if (!self || self->m_window || self->m_spare)
            return;
        self->m_spare = self->m_deps.makeWindow();
        if (!self->m_spare)
            self->m_log.error(QStringLiteral("The next settings window could not be made ahead"));
    });
}

void SettingsWindowController::dropSpare()
{
    if (QWindow* spare = m_spare.data()) {
        m_spare.clear();
        spare->deleteLater();
    }
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.data() && event->type() == QEvent::Close)
        windowWillClose();
    // The base filter returns false, so the Close event still reaches the window.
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
