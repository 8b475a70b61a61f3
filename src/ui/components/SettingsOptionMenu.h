#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QMenu>

// A picker's menu as a real top-level popup (a QMenu window), so the island's window shape never
// cuts it off. One checkable item per option, checked for the selection, disabled while
// unavailable; choosing an enabled item reports it and nothing else.
class SettingsOptionMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    // The island's dark colours and type for the menu; otherwise the desktop's, as the settings
    // window has them.
    Q_PROPERTY(bool island MEMBER m_island NOTIFY islandChanged)
public:
    explicit SettingsOptionMenu(QObject* parent = nullptr);
    ~SettingsOptionMenu() override;

    bool isOpen() const { return m_menu != nullptr; }
    // Opens at the pointer.
    Q_INVOKABLE void open(const QStringList& options, const QStringList& labels, const QStringList& unavailable, const QString& selection);
    Q_INVOKABLE void close();

signals:
    void chosen(const QString& option);
    void isOpenChanged();
    void islandChanged();

private:
    QPointer<QMenu> m_menu;
    bool m_island = false;
};
