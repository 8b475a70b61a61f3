#pragma once

#include "OnboardingPermissionKind.h"
#include "PermissionsOnboardingStep.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class PermissionAccess;
class PermissionsOnboardingDefaults;

// What one permission card of the essentials step shows, derived from the grants and whether the
// user asked for the permission in this presentation.
struct PermissionRowPresentation {
    bool granted = false;
    // Accessibility waits until Input Monitoring is granted.
    bool waitsForInputMonitoring = false;
    bool showsActionColumn = false;
    bool showsInertPill = false;
    bool showsEnableButton = false;
    bool showsSettingsLink = false;
    // The not-listed hint and "I’ve enabled Kalvor" (Input Monitoring only).
    bool showsConfirmLink = false;
    QString title;
    QString subtitle;
    QString status;
    QString tileSymbol;
    QString accessibleLabel;
    QString enableAccessibleLabel;
    QString enableHint;
    QString settingsLinkLabel;

    static PermissionRowPresentation make(OnboardingPermissionKind kind, const OnboardingPermissionSnapshot& snapshot,
                                          bool requested);
    QVariantMap toVariantMap() const;
};

// The texts of the onboarding page per step and grants.
struct PermissionsOnboardingPageText {
    static QString headline(PermissionsOnboardingStep step, const OnboardingPermissionSnapshot& snapshot);
    static QString primaryHint(PermissionsOnboardingStep step);
    static QString windowTitle() { return QStringLiteral("Welcome to Kalvor"); }
};

// The state behind the onboarding window: the step shown, the grants read now, the permissions the
// user asked for since the window was prepared and whether the user finished. Every button of the
// page ends in one of its operations. Properties notify only on a real change; the yield callback
// and the requests of enable() and openSystemSettings() always notify. GUI thread only.
class PermissionsOnboardingSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString step READ stepName NOTIFY stepChanged)
    Q_PROPERTY(bool inputMonitoringGranted READ inputMonitoringGranted NOTIFY snapshotChanged)
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY snapshotChanged)
    Q_PROPERTY(QStringList requestedKinds READ requestedKindNames NOTIFY requestedKindsChanged)
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY isFinishedChanged)
    Q_PROPERTY(QString windowTitle READ windowTitle CONSTANT)
    Q_PROPERTY(QString headline READ headline NOTIFY pageTextChanged)
    Q_PROPERTY(QString readyBody READ readyBody NOTIFY pageTextChanged)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY pageTextChanged)
    Q_PROPERTY(QString primaryHint READ primaryHint NOTIFY pageTextChanged)
    Q_PROPERTY(QString secondaryTitle READ secondaryTitle NOTIFY pageTextChanged)
    Q_PROPERTY(QVariantMap inputMonitoringRow READ inputMonitoringRow NOTIFY rowsChanged)
    Q_PROPERTY(QVariantMap accessibilityRow READ accessibilityRow NOTIFY rowsChanged)

public:
    PermissionsOnboardingSession(PermissionAccess& access, PermissionsOnboardingDefaults& defaults, Scheduler& scheduler,
                                 QObject* parent = nullptr);

    PermissionsOnboardingStep currentStep() const { return m_step; }
    QString stepName() const { return PermissionsOnboardingSteps::rawValue(m_step); }
    void setStep(PermissionsOnboardingStep step);
    OnboardingPermissionSnapshot snapshot() const { return m_snapshot; }
    bool inputMonitoringGranted() const { return m_snapshot.inputMonitoringGranted; }
    bool accessibilityGranted() const { return m_snapshot.accessibilityGranted; }
    QSet<OnboardingPermissionKind> requestedKinds() const { return m_requested; }
    QStringList requestedKindNames() const;
    bool isFinished() const { return m_finished; }

    QString windowTitle() const { return PermissionsOnboardingPageText::windowTitle(); }
    QString headline() const;
    QString readyBody() const;
    QString primaryTitle() const;
    QString primaryHint() const;
    QString secondaryTitle() const;
    QVariantMap inputMonitoringRow() const;
    QVariantMap accessibilityRow() const;

    // Called right after a request that sends the user to the desktop's settings.
    void setOnYieldForSystemSettings(std::function<void()> callback);
    bool hasYieldCallback() const { return bool(m_onYield); }

    void prepareForPresentation();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void continuePrimary();
    Q_INVOKABLE void finish();
    Q_INVOKABLE void skip() { finish(); }
    void enable(OnboardingPermissionKind kind);
    void openSystemSettings(OnboardingPermissionKind kind);
    // By raw value ("inputMonitoring", "accessibility"), for the page; other names do nothing.
    Q_INVOKABLE void enableKind(const QString& kind);
    Q_INVOKABLE void openSystemSettingsForKind(const QString& kind);
    Q_INVOKABLE void confirmInputMonitoringEnabled();
    bool hasRequested(OnboardingPermissionKind kind) const { return m_requested.contains(kind); }
    Q_INVOKABLE bool hasRequestedKind(const QString& kind) const;
    Q_INVOKABLE void advanceFromWelcomeForQA();

    // The page tells its owner that the user finished, and that the ready step came on screen.
    Q_INVOKABLE void notifyViewFinished() { emit viewFinished(); }
    Q_INVOKABLE void notifyReadyAppeared() { emit readyAppeared(); }

signals:
    void stepChanged();
    void snapshotChanged();
    void requestedKindsChanged();
    void isFinishedChanged();
    void yieldCallbackChanged();
    void pageTextChanged();
    void rowsChanged();
    void viewFinished();
    void readyAppeared();

private:
    void setSnapshot(const OnboardingPermissionSnapshot& snapshot);
    void insertRequested(OnboardingPermissionKind kind);
    void yieldForSystemSettings();

    PermissionAccess& m_access;
    PermissionsOnboardingDefaults& m_defaults;
    Scheduler& m_scheduler;
    PermissionsOnboardingStep m_step = PermissionsOnboardingStep::welcome;
    OnboardingPermissionSnapshot m_snapshot;
    QSet<OnboardingPermissionKind> m_requested;
    bool m_finished = false;
    std::function<void()> m_onYield;
};
