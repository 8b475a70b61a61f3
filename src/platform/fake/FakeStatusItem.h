#pragma once

#include "platform/StatusItem.h"

#include <QList>

// A tray item a test reads and drives: the menu as built, how often the icon and the tooltip were
// set, and a menu that opens, closes and runs entries on request.
class FakeStatusItem final : public StatusItem {
    Q_OBJECT
public:
    struct Entry {
        QString title; // empty for a separator
        bool separator = false;
        bool enabled = true;
    };

    using StatusItem::StatusItem;

    int addEntry(const QString& title) override
    {
        entries.append({title, false, true});
        return int(entries.size()) - 1;
    }
    void addSeparator() override { entries.append({QString(), true, true}); }
    void setEntryTitle(int entry, const QString& title) override { entries[entry].title = title; }
    void setEntryEnabled(int entry, bool enabled) override { entries[entry].enabled = enabled; }
    void setIcon(const QIcon& icon) override
    {
        ++iconSets;
        m_icon = icon;
    }
    bool hasIcon() const override { return !m_icon.isNull(); }
    void setToolTip(const QString& text) override
    {
        ++toolTipSets;
        toolTip = text;
    }
    void show() override { shown = true; }

    QStringList titles() const
    {
        QStringList out;
        for (const Entry& entry : entries)
            out.append(entry.separator ? QStringLiteral("-") : entry.title);
        return out;
    }
    int entryNamed(const QString& title) const
    {
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].title == title)
                return i;
        }
        return -1;
    }
    void openMenu() { emit menuAboutToShow(); }
    void closeMenu() { emit menuClosed(); }
    // Runs an entry as a click on it would, when it is enabled.
    bool trigger(int entry)
    {
        if (entry < 0 || entry >= entries.size() || entries[entry].separator || !entries[entry].enabled)
            return false;
        emit entryTriggered(entry);
        return true;
    }
    void clearIcon() { m_icon = QIcon(); }

    QList<Entry> entries;
    QString toolTip;
    int iconSets = 0;
    int toolTipSets = 0;
    bool shown = false;

private:
    QIcon m_icon;
};
