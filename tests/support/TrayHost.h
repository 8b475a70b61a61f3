#pragma once

#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// A tray host as small as the StatusNotifier protocol allows, for tests that drive the real
// application's tray item over the session bus: the watcher service, which items register with and
// which says a host is present, and the calls a host makes on an item and its menu.
class TrayWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return registered; }
    // Takes the watcher's name and path on the session bus; false when either is taken.
    bool publish();
    void unpublish();
    // The bus name of the last item registered (an item may register by path alone).
    QString lastItemService() const;

    QStringList registered;
    QStringList senders;

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
    {
        registered.append(service);
        senders.append(message.service());
    }
    void RegisterStatusNotifierHost(const QString&) { }
};

namespace TrayHost {
struct MenuNode {
    int id = 0;
    QString label;
    bool enabled = true;
    QString type;
};

// One property of the item's StatusNotifierItem interface; invalid when the call fails.
QVariant itemProperty(const QString& service, const QString& name);
// The item's menu, flattened in order (after AboutToShow, as a host asks before showing it).
QList<MenuNode> menu(const QString& service, const QString& path);
// The item's menu entry `id` clicked, as a host reports it.
void click(const QString& service, const QString& path, int id);
// The id of the entry labelled `label` in `nodes`; 0 when there is none.
int entryId(const QList<MenuNode>& nodes, const QString& label);
} // namespace TrayHost
