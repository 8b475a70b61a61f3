/*
 * Serves the current pane's settings rows to a list view, with one role for each thing a row can
 * show. New content comes in through setRows, which compares it with the held rows and either
 * updates the changed ones in place or resets the whole list, so delegates survive ordinary value
 * changes. Reads by role and reads by index both go to the same m_rows list.
 */
#include "SettingsPaneModel.h"

int SettingsPaneModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

// The pointer leads straight into m_rows, so it holds only until the next setRows. An index below
// 0 or past the end gives null.
const SettingsRow* SettingsPaneModel::row(int index) const
{
    return index >= 0 && index < m_rows.size() ? &m_rows[index] : nullptr;
}

QVariant SettingsPaneModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, for which row() gives null, so the lookup may come before the
    // validity check.
    const SettingsRow* r = row(index.row());
    if (!index.isValid() || !r)
        return {};
    switch (role) {
    case KindRole:
        return SettingsRow::kindName(r->kind);
    case KeyRole:
        return r->key;
    case Qt::DisplayRole:
    case TitleRole:
        return r->title;
    case SubtitleRole:
        return r->subtitle;
    case EnabledRole:
        return r->enabled;
    case IsOnRole:
        return r->isOn;
    case CanTurnOffRole:
        return r->canTurnOff;
    case BlockedMessageRole:
        return r->blockedMessage;
    case ShowsBlockedMessageRole:
        return r->showsBlockedMessage;
    case BindingIdRole:
        return r->bindingId;
    case PrefixRole:
        return r->prefix;
    case OptionsRole:
        return r->options;
    case OptionLabelsRole:
        return r->optionLabels;
    case UnavailableRole:
        return r->unavailable;
    case SelectionRole:
        return r->selection;
    case SelectionLabelRole:
        return r->selectionLabel;
    case ValueRole:
        return r->value;
    case MinimumRole:
        return r->minimum;
    case MaximumRole:
        return r->maximum;
    case SuffixRole:
        return r->suffix;
    case ValueTextRole:
        return r->valueText;
    case ButtonTitleRole:
        return r->buttonTitle;
    case SymbolRole:
        return r->symbol;
    case IconTintRole:
        return r->iconTint;
    case IconProminentRole:
        return r->iconProminent;
    case NestedRole:
        return r->nested;
    case ConflictSeverityRole:
        return r->conflictSeverity;
    case ConflictMessageRole:
        return r->conflictMessage;
    default:
        return {};
    }
}

QHash<int, QByteArray> SettingsPaneModel::roleNames() const
{
    // "rowEnabled" avoids "enabled", which a QML item already has as its own property.
    return {{KindRole, "kind"},
            {KeyRole, "key"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {EnabledRole, "rowEnabled"},
            {IsOnRole, "isOn"},
            {CanTurnOffRole, "canTurnOff"},
            {BlockedMessageRole, "blockedMessage"},
            {ShowsBlockedMessageRole, "showsBlockedMessage"},
            {BindingIdRole, "bindingId"},
            {PrefixRole, "prefix"},
            {OptionsRole, "options"},
            {OptionLabelsRole, "optionLabels"},
            {UnavailableRole, "unavailable"},
            {SelectionRole, "selection"},
            {SelectionLabelRole, "selectionLabel"},
            {ValueRole, "value"},
            {MinimumRole, "minimum"},
            {MaximumRole, "maximum"},
            {SuffixRole, "suffix"},
            {ValueTextRole, "valueText"},
            {ButtonTitleRole, "buttonTitle"},
            {SymbolRole, "symbol"},
            {IconTintRole, "iconTint"},
            {IconProminentRole, "iconProminent"},
            {NestedRole, "nested"},
            {ConflictSeverityRole, "conflictSeverity"},
            {ConflictMessageRole, "conflictMessage"}};
}

void SettingsPaneModel::setRows(const QList<SettingsRow>& rows)
{
    bool sameShape = rows.size() == m_rows.size();
    // The size check comes first and stops the loop, so m_rows[i] is never read past its end. The
    // title counts as part of the shape, so a retitled row resets the list too.
    for (qsizetype i = 0; sameShape && i < rows.size(); ++i)
        sameShape = rows[i].kind == m_rows[i].kind && rows[i].key == m_rows[i].key && rows[i].title == m_rows[i].title;
    if (sameShape) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows[i] == m_rows[i])
                continue;
            m_rows[i] = rows[i];
            // No roles are listed, which tells the view that any of them may have changed. With
            // one switch flipped among five rows, only that row is announced.
            emit dataChanged(index(int(i)), index(int(i)));
        }
        return;
    }
    beginResetModel();
    m_rows = rows;
    // Counted before endResetModel, so a listener to the reset already reads the new number.
    ++m_resetCount;
    endResetModel();
    emit countChanged();
}
