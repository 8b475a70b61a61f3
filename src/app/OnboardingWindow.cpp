/*
 * Builds the view completely before handing it out: properties, page, then frame and size. The
 * view has no parent, so the caller owns it.
 */
#include "OnboardingWindow.h"

#include "IslandUi.h"
#include "features/onboarding/PermissionsOnboardingController.h"
#include "features/onboarding/PermissionsOnboardingSession.h"

#include <QQuickView>

QQuickView* makeOnboardingWindow(QQmlEngine& engine, PermissionsOnboardingSession& session, bool reduceMotion)
{
    auto* view = new QQuickView(&engine, nullptr);
    // Set before setSource(), which creates the root object with these values.
    view->setInitialProperties({{QStringLiteral("session"), QVariant::fromValue(&session)}, {QStringLiteral("reduceMotion"), reduceMotion}});
    view->setColor(QColor::fromRgbF(0.07f, 0.07f, 0.07f));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(IslandUi::onboardingViewUrl());
    // A page still loading counts as failed too, so its URL has to load synchronously.
    if (view->status() != QQuickView::Ready) {
        delete view;
        return nullptr;
    }
    view->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const QSize size = PermissionsOnboardingController::windowSize;
    view->setMinimumSize(size);
    view->setMaximumSize(size);
    view->resize(size);
    return view;
}
