#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

// The application's icon in the desktop's tray (or status area) with its menu. The owner builds
// the menu once, entry by entry, and keeps the entry numbers it gets back. `menuAboutToShow` comes
// each time the menu is about to open (the moment to validate entries), `menuClosed` when it
// closed, as far as the desktop reports it: some tray hosts never say that a menu closed, so
// owners must not wait for it for good.
class StatusItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~StatusItem() override = default;

    virtual int addEntry(const QString& title) = 0;
    virtual void addSeparator() = 0;
    virtual void setEntryTitle(int entry, const QString& title) = 0;
    virtual void setEntryEnabled(int entry, bool enabled) = 0;
    virtual void setIcon(const QIcon& icon) = 0;
    virtual bool hasIcon() const = 0;
    virtual void setToolTip(const QString& toolTip) = 0;
    // Puts the item in the tray; without a tray host it appears once one starts.
    virtual void show() = 0;

signals:
    void entryTriggered(int entry);
    void menuAboutToShow();
    void menuClosed();
};
