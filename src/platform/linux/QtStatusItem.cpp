/*
 * Joins a tray icon to a menu and relays their events as StatusItem signals. addEntry() returns a
 * position in m_entries, which the setters take and entryTriggered carries back; entries are
 * appended and not removed, so a position stays valid for the item's life.
 */
#include "QtStatusItem.h"

#include "utilities/Logger.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {
const Logger& logger()
{
    static const Logger logger("StatusItem");
    return logger;
}
} // namespace

QtStatusItem::QtStatusItem(QObject* parent)
    : StatusItem(parent)
    , m_menu(std::make_unique<QMenu>())
    , m_tray(std::make_unique<QSystemTrayIcon>())
{
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusItem::menuAboutToShow);
    connect(m_menu.get(), &QMenu::aboutToHide, this, &StatusItem::menuClosed);
    m_tray->setContextMenu(m_menu.get());
    // A left click opens the menu too; over D-Bus the host asks for it with Activate.
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click is handled here, as Qt opens the context menu itself. A menu already
        // on screen is left where it is.
        if (reason != QSystemTrayIcon::Trigger || m_menu->isVisible())
            return;
        const QRect area = m_tray->geometry();
        // Where the tray can't tell its position the rectangle is invalid, and the menu opens at
        // the pointer.
        m_menu->popup(area.isValid() ? area.bottomLeft() : QCursor::pos());
    });
}

QtStatusItem::~QtStatusItem()
{
    // The tray holds a plain pointer to the menu, so it is detached while both still exist.
    m_tray->setContextMenu(nullptr);
}

int QtStatusItem::addEntry(const QString& title)
{
    QAction* action = m_menu->addAction(title);
    const int entry = int(m_entries.size());
    m_entries.append(action);
    connect(action, &QAction::triggered, this, [this, entry] { emit entryTriggered(entry); });
    return entry;
}

void QtStatusItem::addSeparator()
{
    // Separators take a position too: after two entries (0 and 1) and a separator (2), the next
    // entry is 3.
    m_entries.append(m_menu->addSeparator());
}

void QtStatusItem::setEntryTitle(int entry, const QString& title)
{
    // A position out of range is ignored, as in setEntryEnabled().
    if (entry >= 0 && entry < m_entries.size() && m_entries[entry]->text() != title)
        m_entries[entry]->setText(title);
}

void QtStatusItem::setEntryEnabled(int entry, bool enabled)
{
    if (entry >= 0 && entry < m_entries.size())
        m_entries[entry]->setEnabled(enabled);
}

void QtStatusItem::setIcon(const QIcon& icon)
{
    m_tray->setIcon(icon);
}

bool QtStatusItem::hasIcon() const
{
    return !m_tray->icon().isNull();
}

void QtStatusItem::setToolTip(const QString& toolTip)
{
    m_tray->setToolTip(toolTip);
}

void QtStatusItem::show()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        logger().info(QStringLiteral("No tray host is running; the tray icon appears when one starts"));
    m_tray->show();
}
