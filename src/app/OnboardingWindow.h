#pragma once

class PermissionsOnboardingSession;
class QQmlEngine;
class QQuickView;

// The permissions setup's window: the onboarding page over `session` on the island's engine, in a
// dark window of the page's fixed size that can be closed but not resized. Not yet shown; null when
// the page could not be loaded.
QQuickView* makeOnboardingWindow(QQmlEngine& engine, PermissionsOnboardingSession& session, bool reduceMotion);
