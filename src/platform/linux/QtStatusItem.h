#pragma once

#include "platform/StatusItem.h"

#include <QList>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The tray item through Qt: a StatusNotifierItem with its menu exported over D-Bus
// (com.canonical.dbusmenu) when a StatusNotifier watcher runs on the session bus, an XEmbed tray
// icon otherwise. A left click opens the same menu as a right click. Without any tray host one
// line is logged and the item appears when a host starts.
class QtStatusItem final : public StatusItem {
    Q_OBJECT
public:
    explicit QtStatusItem(QObject* parent = nullptr);
    ~QtStatusItem() override;

    int addEntry(const QString& title) override;
    void addSeparator() override;
    void setEntryTitle(int entry, const QString& title) override;
    void setEntryEnabled(int entry, bool enabled) override;
    void setIcon(const QIcon& icon) override;
    bool hasIcon() const override;
    void setToolTip(const QString& toolTip) override;
    void show() override;

    QMenu* menu() const { return m_menu.get(); }

private:
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QList<QAction*> m_entries;
};
