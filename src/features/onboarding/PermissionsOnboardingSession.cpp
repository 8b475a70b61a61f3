/*
 * Holds the onboarding's state and turns it into what the page shows. User actions enter through
 * the session's methods, which call PermissionAccess, record the request and then refresh(); the
 * new snapshot reaches the page through change signals that also renew the derived texts and rows.
 * PermissionsOnboardingPolicy decides the steps and titles, and PermissionRowPresentation derives
 * each card from the grants and the requests. prepareForPresentation() resets the state and should
 * run before each showing, because finished and requested otherwise carry over.
 */
#include "PermissionsOnboardingSession.h"

#include "PermissionAccess.h"
#include "PermissionsOnboardingPolicy.h"
#include "core/PermissionsOnboardingDefaults.h"

#include "utilities/PropertyAssign.h"
#include <QPointer>

// An ungranted permission gets exactly one of the inert pill and the Enable button; a granted one
// gets neither. With both grants missing, the Accessibility row waits, so it shows the pill and
// neither link, even if the user had asked for it. The Input Monitoring row then shows the Enable
// button, and both links once it was requested.
PermissionRowPresentation PermissionRowPresentation::make(OnboardingPermissionKind kind,
                                                          const OnboardingPermissionSnapshot& snapshot, bool requested)
{
    PermissionRowPresentation row;
    row.title = OnboardingPermissionKinds::title(kind);
    row.subtitle = OnboardingPermissionKinds::subtitle(kind);
    row.granted = snapshot.isGranted(kind);
    // Stays true for an Accessibility that is already granted while Input Monitoring is not, which
    // is why the flags below test the grant as well.
    row.waitsForInputMonitoring = kind == OnboardingPermissionKind::accessibility && !snapshot.inputMonitoringGranted;
    row.status = PermissionsOnboardingPolicy::statusLabel(row.granted);
    row.tileSymbol = row.granted ? QStringLiteral("checkmark") : OnboardingPermissionKinds::symbolName(kind);
    row.accessibleLabel = row.title + QStringLiteral(", ") + row.status;
    row.showsActionColumn = !row.granted;
    row.showsInertPill = !row.granted && row.waitsForInputMonitoring;
    row.showsEnableButton = !row.granted && !row.waitsForInputMonitoring;
    row.showsSettingsLink = !row.granted && requested && !row.waitsForInputMonitoring;
    // Builds on the settings link, so it too needs a missing grant and an earlier request.
    row.showsConfirmLink = row.showsSettingsLink && kind == OnboardingPermissionKind::inputMonitoring;
    row.enableAccessibleLabel = QStringLiteral("Enable ") + row.title;
    row.enableHint = kind == OnboardingPermissionKind::inputMonitoring
                         ? QStringLiteral("Asks the system for Input Monitoring. Use Open Settings if no prompt appears.")
                         : QStringLiteral("Asks the system for ") + row.title + QStringLiteral(" access");
    row.settingsLinkLabel = QStringLiteral("Open Settings for ") + row.title;
    return row;
}

// The keys are plain strings, so the compiler does not catch a reader that still uses an old key
// after a rename here.
QVariantMap PermissionRowPresentation::toVariantMap() const
{
    return {{QStringLiteral("granted"), granted},
            {QStringLiteral("waitsForInputMonitoring"), waitsForInputMonitoring},
            {QStringLiteral("showsActionColumn"), showsActionColumn},
            {QStringLiteral("showsInertPill"), showsInertPill},
            {QStringLiteral("showsEnableButton"), showsEnableButton},
            {QStringLiteral("showsSettingsLink"), showsSettingsLink},
            {QStringLiteral("showsConfirmLink"), showsConfirmLink},
            {QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("status"), status},
            {QStringLiteral("tileSymbol"), tileSymbol},
            {QStringLiteral("accessibleLabel"), accessibleLabel},
            {QStringLiteral("enableAccessibleLabel"), enableAccessibleLabel},
            {QStringLiteral("enableHint"), enableHint},
            {QStringLiteral("settingsLinkLabel"), settingsLinkLabel}};
}

QString PermissionsOnboardingPageText::headline(PermissionsOnboardingStep step, const OnboardingPermissionSnapshot& snapshot)
{
    switch (step) {
    case PermissionsOnboardingStep::welcome:
        return QStringLiteral("Your computer's notch, useful");
    case PermissionsOnboardingStep::essentials:
        return QStringLiteral("Enable essentials");
    case PermissionsOnboardingStep::ready:
        return PermissionsOnboardingPolicy::readyCopy(snapshot).first;
    }
    return QString();
}

QString PermissionsOnboardingPageText::primaryHint(PermissionsOnboardingStep step)
{
    switch (step) {
    case PermissionsOnboardingStep::welcome:
        return QStringLiteral("Continue to permission setup");
    case PermissionsOnboardingStep::essentials:
        return QStringLiteral("Continue to the ready tip");
    case PermissionsOnboardingStep::ready:
        return QStringLiteral("Close setup and start using Kalvor");
    }
    return QString();
}

PermissionsOnboardingSession::PermissionsOnboardingSession(PermissionAccess& access,
                                                           PermissionsOnboardingDefaults& defaults,
                                                           Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_access(access)
    , m_defaults(defaults)
    , m_scheduler(scheduler)
    , m_snapshot(access.snapshot())
{
    // The derived properties have no setter of their own, so they are notified through their
    // sources: the page texts depend on the step and the grants, the rows on the grants and the
    // requests. A new dependency needs a connection here, or bindings keep the old value.
    connect(this, &PermissionsOnboardingSession::stepChanged, this, &PermissionsOnboardingSession::pageTextChanged);
    connect(this, &PermissionsOnboardingSession::snapshotChanged, this, &PermissionsOnboardingSession::pageTextChanged);
    connect(this, &PermissionsOnboardingSession::snapshotChanged, this, &PermissionsOnboardingSession::rowsChanged);
    connect(this, &PermissionsOnboardingSession::requestedKindsChanged, this, &PermissionsOnboardingSession::rowsChanged);
}

void PermissionsOnboardingSession::setStep(PermissionsOnboardingStep step)
{
    assignProperty(this, m_step, step, &PermissionsOnboardingSession::stepChanged);
}

void PermissionsOnboardingSession::setSnapshot(const OnboardingPermissionSnapshot& snapshot)
{
    assignProperty(this, m_snapshot, snapshot, &PermissionsOnboardingSession::snapshotChanged);
}

QStringList PermissionsOnboardingSession::requestedKindNames() const
{
    QStringList names;
    // Walks the fixed list of kinds rather than the set, because a QSet has no dependable order.
    for (OnboardingPermissionKind kind : OnboardingPermissionKinds::all()) {
        if (m_requested.contains(kind))
            names << OnboardingPermissionKinds::rawValue(kind);
    }
    return names;
}

QString PermissionsOnboardingSession::headline() const
{
    return PermissionsOnboardingPageText::headline(m_step, m_snapshot);
}

QString PermissionsOnboardingSession::readyBody() const
{
    return PermissionsOnboardingPolicy::readyCopy(m_snapshot).second;
}

QString PermissionsOnboardingSession::primaryTitle() const
{
    return PermissionsOnboardingPolicy::primaryActionTitle(m_step);
}

QString PermissionsOnboardingSession::primaryHint() const
{
    return PermissionsOnboardingPageText::primaryHint(m_step);
}

QString PermissionsOnboardingSession::secondaryTitle() const
{
    // An empty title stands for a step without a secondary action, which is the ready step.
    return PermissionsOnboardingPolicy::secondaryActionTitle(m_step).value_or(QString());
}

QVariantMap PermissionsOnboardingSession::inputMonitoringRow() const
{
    const auto kind = OnboardingPermissionKind::inputMonitoring;
    return PermissionRowPresentation::make(kind, m_snapshot, hasRequested(kind)).toVariantMap();
}

QVariantMap PermissionsOnboardingSession::accessibilityRow() const
{
    const auto kind = OnboardingPermissionKind::accessibility;
    return PermissionRowPresentation::make(kind, m_snapshot, hasRequested(kind)).toVariantMap();
}

void PermissionsOnboardingSession::setOnYieldForSystemSettings(std::function<void()> callback)
{
    m_onYield = std::move(callback);
    emit yieldCallbackChanged();
}

// Starts a new presentation: the finished flag and the requests of the last one are dropped, with
// a signal only where something was set. A pending setup reopens at essentials even when nothing
// is granted; otherwise the grants choose the step.
void PermissionsOnboardingSession::prepareForPresentation()
{
    if (m_finished) {
        m_finished = false;
        emit isFinishedChanged();
    }
    if (!m_requested.isEmpty()) {
        m_requested.clear();
        emit requestedKindsChanged();
    }
    // Must come before the step is chosen, since initialStep() reads m_snapshot.
    refresh();
    setStep(m_defaults.isPending() ? PermissionsOnboardingStep::essentials
                                   : PermissionsOnboardingPolicy::initialStep(m_snapshot));
}

// After construction this is the only way new grants reach m_snapshot, so each operation that may
// change a grant has to end here.
void PermissionsOnboardingSession::refresh()
{
    setSnapshot(m_access.snapshotAndLogIfChanged());
}

// From welcome, three calls go to essentials, then to ready, then to finish(). The grants do not
// hold the user back at any step.
void PermissionsOnboardingSession::continuePrimary()
{
    if (m_step == PermissionsOnboardingStep::ready) {
        finish();
        return;
    }
    setStep(PermissionsOnboardingPolicy::step(m_step));
    refresh();
}

void PermissionsOnboardingSession::finish()
{
    // A repeated finish, or a skip after it, emits nothing until prepareForPresentation() clears
    // the flag.
    if (m_finished)
        return;
    m_finished = true;
    emit isFinishedChanged();
}

void PermissionsOnboardingSession::insertRequested(OnboardingPermissionKind kind)
{
    m_requested.insert(kind);
    emit requestedKindsChanged();
}

void PermissionsOnboardingSession::yieldForSystemSettings()
{
    if (m_onYield)
        m_onYield();
}

// The setup is marked pending before the request goes out, so the mark is in place while the user
// is away in the settings; prepareForPresentation() reads it to return to essentials. The request
// is recorded next, which lets the row show its settings link, and the grants are read again at
// the end in case the answer is already there.
void PermissionsOnboardingSession::enable(OnboardingPermissionKind kind)
{
    m_defaults.markPending();
    insertRequested(kind);
    if (kind == OnboardingPermissionKind::accessibility)
        m_access.requestAccessibility();
    else
        m_access.requestInputMonitoring();
    yieldForSystemSettings();
    refresh();
}

void PermissionsOnboardingSession::openSystemSettings(OnboardingPermissionKind kind)
{
    m_defaults.markPending();
    insertRequested(kind);
    m_access.openSystemSettings(kind);
    yieldForSystemSettings();
    // The grants are read in a later turn rather than at once, and the session may be destroyed
    // before that turn comes; the QPointer then makes the call do nothing.
    QPointer<PermissionsOnboardingSession> self(this);
    m_scheduler.post(this, [self] {
        if (self)
            self->refresh();
    });
}

void PermissionsOnboardingSession::enableKind(const QString& kind)
{
    if (const auto parsed = OnboardingPermissionKinds::fromRawValue(kind))
        enable(*parsed);
}

void PermissionsOnboardingSession::openSystemSettingsForKind(const QString& kind)
{
    if (const auto parsed = OnboardingPermissionKinds::fromRawValue(kind))
        openSystemSettings(*parsed);
}

bool PermissionsOnboardingSession::hasRequestedKind(const QString& kind) const
{
    const auto parsed = OnboardingPermissionKinds::fromRawValue(kind);
    // An unknown name counts as not requested.
    return parsed && hasRequested(*parsed);
}

// Takes the user's word for the grant, so it neither records a request nor yields to the settings;
// the refresh brings the outcome into the rows.
void PermissionsOnboardingSession::confirmInputMonitoringEnabled()
{
    m_defaults.markPending();
    m_access.confirmInputMonitoringFromUser();
    refresh();
}

void PermissionsOnboardingSession::advanceFromWelcomeForQA()
{
    // Does nothing on a later step, so it cannot move the user backwards. Unlike
    // continuePrimary(), it does not read the grants again.
    if (m_step == PermissionsOnboardingStep::welcome)
        setStep(PermissionsOnboardingStep::essentials);
}
