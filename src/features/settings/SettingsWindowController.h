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

// Owns the settings window: opens it (making it at the first open after each close), raises it,
// and announces the section a caller asked for until a settings view takes it or the window
// closes. Used on the GUI thread only.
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
    };

    static constexpr int kPostAttempts = 12;
    static constexpr double kPostInterval = 0.08;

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void postSection(int attemptsRemaining);

    Dependencies m_deps;
    QPointer<QWindow> m_window;
    std::optional<SettingsPanelSection> m_preferredSection;
    ScheduledTask m_postChain;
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
