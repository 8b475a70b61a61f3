#pragma once

#include <QString>
#include <QStringList>

// One row of a settings pane, as data: what it shows and which setting or action it stands for.
// The views draw one delegate per kind; the split model applies what the user does to a row.
struct SettingsRow {
    enum class Kind { Caption,
                      Header,
                      Toggle,
                      GuardedToggle,
                      Picker,
                      Slider,
                      Action,
                      SnoozePresets,
                      ReadOnly,
                      Disclosure,
                      ResolveCard,
                      Footnote,
                      AboutHeader };
    Kind kind = Kind::Caption;
    // What the row reads and writes (a settings property) or, for actions, which action it runs.
    QString key;
    QString title;
    QString subtitle;
    bool enabled = true;
    // Toggles
    bool isOn = false;
    bool canTurnOff = true;
    // The message of a refused switch-off, and whether it shows (a guarded row after a refused
    // switch-off; the snooze row whenever a message is set).
    QString blockedMessage;
    bool showsBlockedMessage = false;
    // Pickers: the stored options, what each reads as, which another binding uses
    QString bindingId;
    QString prefix;
    QStringList options;
    QStringList optionLabels;
    QStringList unavailable;
    QString selection;
    QString selectionLabel;
    // The conflict marked beside a picker ("info", "warning", "error"; empty: none) and its line.
    QString conflictSeverity;
    QString conflictMessage;
    // Sliders
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 1.0;
    QString suffix;
    QString valueText;
    // Actions
    QString buttonTitle;
    QString symbol;
    // "", "green", "orange": the icon's tint; prominent icons are drawn larger.
    QString iconTint;
    bool iconProminent = false;
    // Rows shown inside an open disclosure.
    bool nested = false;

    static QString kindName(Kind kind);
    friend bool operator==(const SettingsRow&, const SettingsRow&) = default;
};
