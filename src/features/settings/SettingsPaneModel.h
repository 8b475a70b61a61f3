#pragma once

#include "SettingsRow.h"

#include <QAbstractListModel>

// The rows of the pane on screen, for a list of delegates (one per row kind). An update that
// keeps every row's kind and setting changes the rows in place; only another set of rows
// (another section, a row shown or hidden) resets the list.
class SettingsPaneModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        KeyRole,
        TitleRole,
        SubtitleRole,
        EnabledRole,
        IsOnRole,
        CanTurnOffRole,
        BlockedMessageRole,
        ShowsBlockedMessageRole,
        BindingIdRole,
        PrefixRole,
        OptionsRole,
        OptionLabelsRole,
        UnavailableRole,
        SelectionRole,
        SelectionLabelRole,
        ValueRole,
        MinimumRole,
        MaximumRole,
        SuffixRole,
        ValueTextRole,
        ButtonTitleRole,
        SymbolRole,
        IconTintRole,
        IconProminentRole,
        NestedRole,
        ConflictSeverityRole,
        ConflictMessageRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<SettingsRow>& rows);
    const QList<SettingsRow>& rows() const { return m_rows; }
    const SettingsRow* row(int index) const;
    int count() const { return int(m_rows.size()); }
    // How many times the whole list was replaced (another pane, a row shown or hidden).
    int resetCount() const { return m_resetCount; }

signals:
    void countChanged();

private:
    QList<SettingsRow> m_rows;
    int m_resetCount = 0;
};
