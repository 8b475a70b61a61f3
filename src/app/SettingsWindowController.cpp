/*
 * Opens one settings window on a remembered section, and passes static requests to whichever
 * controller was bound last.
 */
#include "SettingsWindowController.h"

namespace {
QPointer<SettingsWindowController>& boundController()
{
    // The QPointer goes null by itself when the controller is destroyed, so a later open does
    // nothing and no unbinding is needed.
    static QPointer<SettingsWindowController> controller;
    return controller;
}
} // namespace

SettingsWindowController::SettingsWindowController(AppContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container)
{
}

void SettingsWindowController::open(const std::optional<QString>& section)
{
    if (section)
        m_section = *section;
    // Either hook may be unset: the text then falls back to the section's name, and the button
    // list is empty.
    const QString text = sectionText ? sectionText(m_section) : QStringLiteral("Settings: %1").arg(m_section);
    m_window.show(text, sectionActions ? sectionActions(m_section) : QList<PlainShellWindow::Action>{});
}

void SettingsPresenter::bind(SettingsWindowController* controller)
{
    boundController() = controller;
}

void SettingsPresenter::open(const std::optional<QString>& section)
{
    if (SettingsWindowController* controller = boundController())
        controller->open(section);
}

SettingsWindowController* SettingsPresenter::bound()
{
    return boundController();
}
