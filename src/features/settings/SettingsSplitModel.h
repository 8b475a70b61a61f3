#pragma once

#include "SettingsPaneModel.h"
#include "SettingsPanelSection.h"
#include "SettingsServices.h"
#include "platform/Scheduler.h"
#include "utilities/Logger.h"

#include <QObject>
#include <QPointer>
#include <QSet>

// The view state of one settings surface (the window or the island): the selected section,
// the rows of its pane, the permission snapshot and its poll, the open key customisation, the
// snooze message and the copied feedback. It applies what the user does to a row. Each surface
// makes its own; both follow the one open-section announcement.
class SettingsSplitModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(SettingsServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool island READ isIsland WRITE setIsland NOTIFY islandChanged)
    Q_PROPERTY(bool showing READ isOnScreen WRITE setOnScreen NOTIFY onScreenChanged)
    Q_PROPERTY(QString selectedSection READ selectedSection NOTIFY selectedSectionChanged)
    // Where the selected section stands in `sectionTitles`.
    Q_PROPERTY(int selectedSectionIndex READ selectedSectionIndex NOTIFY selectedSectionChanged)
    Q_PROPERTY(QStringList sectionTitles READ sectionTitles CONSTANT)
    Q_PROPERTY(QStringList sectionSymbols READ sectionSymbols CONSTANT)
    Q_PROPERTY(SettingsPaneModel* rows READ rows CONSTANT)
    Q_PROPERTY(int shortcutConflictErrorCount READ shortcutConflictErrorCount NOTIFY paneChanged)
    Q_PROPERTY(bool showsShortcutCustomization READ showsShortcutCustomization NOTIFY paneChanged)
    Q_PROPERTY(QString snoozePresetBlockedMessage READ snoozePresetBlockedMessage NOTIFY paneChanged)
    Q_PROPERTY(bool supportMailCopied READ supportMailCopied NOTIFY paneChanged)
    Q_PROPERTY(bool isPollingPermissions READ isPollingPermissions NOTIFY paneChanged)
    Q_PROPERTY(double sidebarWidth READ sidebarWidth NOTIFY islandChanged)
    Q_PROPERTY(double sidebarRowSpacing READ sidebarRowSpacing NOTIFY islandChanged)
    Q_PROPERTY(double sidebarPadding READ sidebarPadding NOTIFY islandChanged)

public:
    static constexpr double kPermissionPollInterval = 0.75;
    static constexpr double kSupportMailFeedback = 1.6;
    static constexpr double kSupportMailFeedbackReduced = 1.0;

    explicit SettingsSplitModel(QObject* parent = nullptr);
    ~SettingsSplitModel() override;

    SettingsServices* services() const { return m_services.data(); }
    void setServices(SettingsServices* services);
    bool isIsland() const { return m_style == SettingsSplitStyle::Island; }
    void setIsland(bool island);
    bool isOnScreen() const { return m_onScreen; }
    // The surface came on screen (takes a pending section, starts what its pane needs) or left it.
    void setOnScreen(bool onScreen);
    QString selectedSection() const { return SettingsPanelSections::title(m_section); }
    SettingsPanelSection section() const { return m_section; }
    int selectedSectionIndex() const { return int(SettingsPanelSections::allCases().indexOf(m_section)); }
    QStringList sectionTitles() const;
    QStringList sectionSymbols() const;
    SettingsPaneModel* rows() { return &m_rows; }
    int shortcutConflictErrorCount() const;
    bool showsShortcutCustomization() const { return m_showsShortcutCustomization; }
    QString snoozePresetBlockedMessage() const { return m_snoozePresetBlockedMessage; }
    bool supportMailCopied() const { return m_supportMailCopied; }
    bool isPollingPermissions() const { return m_permissionPoll.isActive(); }
    bool inputMonitoringGranted() const { return m_inputMonitoringGranted; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }
    double sidebarWidth() const { return SettingsSplitMetrics::of(m_style).sidebarWidth; }
    double sidebarRowSpacing() const { return SettingsSplitMetrics::of(m_style).rowSpacing; }
    double sidebarPadding() const { return SettingsSplitMetrics::of(m_style).sidebarPadding; }
    Q_INVOKABLE double sidebarRowHeight(double paneHeight) const;
    // Whether reduced motion shortens the copied feedback.
    bool reduceMotion = false;

    // The user's actions.
    Q_INVOKABLE void selectSection(const QString& title);
    void select(SettingsPanelSection section);
    Q_INVOKABLE void setToggle(int row, bool on);
    Q_INVOKABLE void choose(int row, const QString& option);
    Q_INVOKABLE void slide(int row, double value);
    Q_INVOKABLE void act(int row);
    Q_INVOKABLE void toggleSnoozePreset(const QString& option, bool enabled);
    Q_INVOKABLE void setShortcutCustomizationShown(bool shown);
    Q_INVOKABLE void autoFixConflicts();
    // How a conflict of a row's severity ("info", "warning", "error") is marked on this surface:
    // the label's symbol and the accent bar's opacity (none: 0).
    Q_INVOKABLE QString conflictSymbol(const QString& severity) const;
    Q_INVOKABLE double conflictAccentOpacity(const QString& severity) const;
    // The application became active: refresh what the pane reads from the system.
    void applicationBecameActive();
    // Opens the key customisation when an Alt-layer binding has a conflict the fix can assign.
    void expandShortcutCustomizationIfNeeded();

signals:
    void servicesChanged();
    void islandChanged();
    void onScreenChanged();
    void selectedSectionChanged();
    void paneChanged();

private:
    void rebuild();
    void refreshPermissions();
    void updatePermissionPolling();
    void syncOpenAtLoginFromSystem();
    void applyOpenAtLogin(bool desired);
    void openSupportMail();
    void openLink(const QString& url);
    void connectSettings();
    Q_SLOT void settingChanged();

    QPointer<SettingsServices> m_services;
    SettingsSplitStyle m_style = SettingsSplitStyle::Window;
    SettingsPanelSection m_section = SettingsPanelSection::General;
    bool m_onScreen = false;
    SettingsPaneModel m_rows;
    QList<QMetaObject::Connection> m_connections;
    QSet<QString> m_refusedGuardedRows;
    bool m_showsShortcutCustomization = false;
    QString m_snoozePresetBlockedMessage;
    bool m_supportMailCopied = false;
    bool m_inputMonitoringGranted = true;
    bool m_accessibilityGranted = true;
    QString m_lastShortcutToken;
    ScheduledTask m_permissionPoll;
    ScheduledTask m_supportMailFeedback;
    Logger m_log{"SettingsSplitModel"};
};
