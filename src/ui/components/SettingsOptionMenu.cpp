#include "SettingsOptionMenu.h"

#include <QCursor>
#include <QMenu>

SettingsOptionMenu::SettingsOptionMenu(QObject* parent)
    : QObject(parent)
{ }

SettingsOptionMenu::~SettingsOptionMenu()
{
    close();
}

void SettingsOptionMenu::open(const QStringList& options, const QStringList& labels, const QStringList& unavailable, const QString& selection)
{
    close();
    auto* menu = new QMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("settingsOptionMenu"));
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString option = options.at(i);
        QAction* action = menu->addAction(i < labels.size() ? labels.at(i) : option);
        action->setCheckable(true);
        action->setChecked(option == selection);
        action->setEnabled(!unavailable.contains(option));
        connect(action, &QAction::triggered, this, [this, option] { emit chosen(option); });
    }
    connect(menu, &QMenu::aboutToHide, this, [this] {
        m_menu.clear();
        emit isOpenChanged();
    });
    m_menu = menu;
    emit isOpenChanged();
    menu->popup(QCursor::pos());
}

void SettingsOptionMenu::close()
{
    if (m_menu)
        m_menu->close();
}
