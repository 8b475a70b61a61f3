#pragma once

#include "SettingsPanelSection.h"
#include "platform/Scheduler.h"
#include "utilities/Logger.h"

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <optional>

class ApplicationActivation;
class SettingsSectionNotifier;

// Owns the settings window: opens it (a new window at the first open after each close), raises it,
// and announces the section a caller asked for until a settings view takes it or the window
// closes. After a close the next window is made ahead, hidden, once the close is over, so a
// reopen only has to show it; that window has never been on screen nor followed a section
// request, so it still starts on General. Used on the GUI thread only.
class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        Scheduler& scheduler;
        SettingsSectionNotifier& notifier;
        // Brings the application forward; none: the window is only raised.
        ApplicationActivation* activation = nullptr;
        // Makes a new settings window (not yet shown); null: it could not be made.
        std::function<QWindow*()> makeWindow;
        // Shows, raises and activates the window on the current desktop.
        std::function<void(QWindow&)> present;
        // The settings reason of the activation policy: acquired at every open, released when
        // the window closes.
        std::function<void()> acquireSettingsReason;
        std::function<void()> releaseSettingsReason;
        // Readies a window made ahead for showing now (the screen under the pointer, the current
        // motion preference); none: it is shown as it was made.
        std::function<void(QWindow&)> prepareWindow;
    };

    static constexpr int kPostAttempts = 12;
    static constexpr double kPostInterval = 0.08;
    // How long after a close the next window is made ahead.
    static constexpr double kSpareDelay = 0.25;

    explicit SettingsWindowController(Dependencies dependencies, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    void open(std::optional<SettingsPanelSection> section = std::nullopt);
    std::optional<SettingsPanelSection> consumePendingSection();
    std::optional<SettingsPanelSection> pendingSection() const { return m_preferredSection; }
    QWindow* window() const { return m_window.data(); }
    // The window is closing (its close button): forget it and the pending section.
    void windowWillClose();
    // Posts still to come in the current chain.
    bool isPosting() const { return m_postChain.isActive(); }
    // The next window, made ahead after a close and not yet shown; null: none.
    QWindow* spareWindow() const { return m_spare.data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void postSection(int attemptsRemaining);
    void scheduleSpare();
    void dropSpare();

    Dependencies m_deps;
    QPointer<QWindow> m_window;
    std::optional<SettingsPanelSection> m_preferredSection;
    ScheduledTask m_postChain;
    QPointer<QWindow> m_spare;
    ScheduledTask m_spareTask;
    bool m_holdsReason = false;
    Logger m_log{"SettingsWindowController"};
};

// The one way into the settings window from anywhere in the application: the tray menu, the
// island, the help sheet. Holds the controller weakly; without one nothing happens.
struct SettingsPresenter {
    static void bind(SettingsWindowController* controller);
    static void open(std::optional<SettingsPanelSection> section = std::nullopt);
    // By title ("About"); a title that names no section opens the window without one.
    static void openTitled(const QString& sectionTitle);
    static std::optional<SettingsPanelSection> consumePendingSection();
    static SettingsWindowController* controller();
};
