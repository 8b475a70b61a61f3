/*
 * Turns a state name into a screenshot of the permissions page. Substrings of the name set the
 * fake probe's two grants, then a fresh session reads them and is moved to the wanted step, and a
 * temporary window draws that session. The probe, key-value store and temporary folder live in
 * Parts and carry over from one render to the next, while session and window last for a single
 * call.
 */
#include "OnboardingPreviewScene.h"

#include "IslandUi.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "features/onboarding/PermissionAccess.h"
#include "features/onboarding/PermissionsOnboardingDiagnostics.h"
#include "features/onboarding/PermissionsOnboardingSession.h"
#include "platform/fake/FakePermissionProbe.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"
#include "platform/linux/QtScheduler.h"

#include <QEventLoop>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

// Members are built in declaration order: folder and standard must precede defaults, which takes
// both, and access comes last because it is made from the others.
struct OnboardingPreviewScene::Parts {
    QTemporaryDir folder;
    InMemoryKeyValueStore standard;
    PermissionsOnboardingDefaults defaults{standard, folder.path()};
    VirtualTime time;
    PermissionsOnboardingDiagnostics diagnostics{folder.path(), time};
    FakePermissionProbe probe;
    PermissionAccess access{{probe, standard, defaults, diagnostics, time, time}};
};

OnboardingPreviewScene::OnboardingPreviewScene()
    : m_parts(std::make_unique<Parts>())
{
    // The cards read Accessibility once the setup has been completed, as on X11 after launch.
    m_parts->standard.setValue(QString::fromLatin1(PermissionsOnboardingDefaults::completedKey), true);
}

OnboardingPreviewScene::~OnboardingPreviewScene() = default;

QStringList OnboardingPreviewScene::stateNames()
{
    return {QStringLiteral("onboarding-welcome"),
            QStringLiteral("onboarding-essentials-granted"),
            QStringLiteral("onboarding-essentials-needed"),
            QStringLiteral("onboarding-essentials-input-requested"),
            QStringLiteral("onboarding-essentials-accessibility-requested"),
            QStringLiteral("onboarding-ready"),
            QStringLiteral("onboarding-ready-without-input-monitoring")};
}

QImage OnboardingPreviewScene::render(const QString& state, bool reduceMotion)
{
    if (!stateNames().contains(state))
        return {};
    Parts& parts = *m_parts;
    // Input monitoring counts as granted unless the name says otherwise, while accessibility needs
    // a listed name. So "onboarding-ready-without-input-monitoring" gives false here and true
    // below, and "onboarding-essentials-accessibility-requested" the reverse.
    const bool imGranted = !state.contains(QStringLiteral("needed")) && !state.contains(QStringLiteral("input-requested"))
                           && !state.contains(QStringLiteral("without-input"));
    const bool axGranted = state == QStringLiteral("onboarding-essentials-granted") || state == QStringLiteral("onboarding-welcome")
                           || state.startsWith(QStringLiteral("onboarding-ready"));
    // Both flags are written on every render, since the probe still holds the previous state's
    // values.
    parts.probe.granted = imGranted;
    parts.probe.accessibility = axGranted;
    // Declared before the view so that it is destroyed after it; the page holds a pointer to this
    // session.
    PermissionsOnboardingSession session(parts.access, parts.defaults, parts.time);
    session.refresh();
    if (state.contains(QStringLiteral("essentials")))
        session.setStep(PermissionsOnboardingStep::essentials);
    else if (state.contains(QStringLiteral("ready")))
        session.setStep(PermissionsOnboardingStep::ready);
    if (state.contains(QStringLiteral("input-requested")))
        session.enable(OnboardingPermissionKind::inputMonitoring);
    if (state.contains(QStringLiteral("accessibility-requested")))
        session.enable(OnboardingPermissionKind::accessibility);

    QQuickView view;
    IslandUi::install(*view.engine(), QtScheduler::shared());
    view.setColor(QColor::fromRgbF(0.07f, 0.07f, 0.07f));
    // Initial properties apply when the root object is created, so they must be set before
    // setSource.
    view.setInitialProperties({{QStringLiteral("session"), QVariant::fromValue(&session)},
                               {QStringLiteral("reduceMotion"), reduceMotion}});
    view.setSource(IslandUi::onboardingViewUrl());
    // A null image therefore also means that the QML failed to load.
    if (view.status() != QQuickView::Ready)
        return {};
    view.show();
    if (state.startsWith(QStringLiteral("onboarding-ready"))) {
        // Entering ready starts the pulse, as when the user presses Continue.
        session.setStep(PermissionsOnboardingStep::essentials);
        session.setStep(PermissionsOnboardingStep::ready);
    }
    // Runs events for a fixed time so the page can draw and animate before the grab: 300 ms with
    // reduced motion, otherwise 1200 ms.
    QEventLoop loop;
    QTimer::singleShot(reduceMotion ? 300 : 1200, &loop, &QEventLoop::quit);
    loop.exec();
    return view.grabWindow();
}
