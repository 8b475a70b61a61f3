#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QUuid>
#include <optional>

class Clock;
class PanelHost;
class SettingsStore;
struct NotchPanelNeighbours;

// The keyboard session around the island: the command strip with its hint and guide tip, the
// shortcut help sheet and the repeated request for the settings' Shortcuts section.
class PanelCommandSession final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        SettingsStore& settings;
        Clock& clock;
        Scheduler& scheduler;
    };

    PanelCommandSession(Dependencies dependencies, PanelHost& host, const NotchPanelNeighbours& neighbours,
                        QObject* parent = nullptr);

    // --- Command strip --------------------------------------------------------------------------
    // The strip of a command session that has just presented the island: shown with its hint
    // (hidden after a while once the hint has been seen), or hidden without one.
    void showCommandStrip(bool showVisualHint);
    // The user used the strip: it has served as a hint; the first time, a guide tip shows instead.
    void graduateCommandStrip(bool offerGuideTip);
    void hideCommandStrip(bool animated);

    // --- Shortcut help --------------------------------------------------------------------------
    void presentShortcutHelp();
    void hideShortcutHelp(bool animated);
    // Asks the embedded settings for its "Shortcuts" section, repeated for a moment.
    void requestShortcutSettingsSection();
    // Asks the settings views to open the section of that title (repeated for a moment).
    void requestSettingsSection(const QString& section);

    static constexpr double commandStripHintDuration = 2.8;
    static constexpr double commandStripGuideTipDuration = 2.4;
    static constexpr int settingsSectionPostAttempts = 8;
    static constexpr double settingsSectionPostInterval = 0.08;

signals:
    // The embedded settings should show this section ("Shortcuts").
    void settingsSectionRequested(const QString& section);

private:
    void scheduleCommandStripHide(double seconds);
    void postSettingsSection(const QString& section, int attemptsRemaining);

    Dependencies m_deps;
    PanelHost& m_host;
    const NotchPanelNeighbours& m_neighbours;
    ScheduledTask m_commandStripTask;
    ScheduledTask m_settingsSectionTask;
};
