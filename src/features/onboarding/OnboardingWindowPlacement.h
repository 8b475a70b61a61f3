#pragma once

#include "platform/ScreenSource.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <optional>

// Where the onboarding window goes, in screen coordinates (origin bottom-left, y up): centred
// across the screen under the pointer (the first screen when the pointer is on none), 150 points
// below the centre so it stays clear of the island, kept inside the screen's visible frame. A
// window taller than the visible frame sits at its bottom. None without a screen.
struct OnboardingWindowPlacement {
    static constexpr double dropBelowCentre = 150;

    static std::optional<ScreenRect> frame(const QList<ScreenDescription>& screens, QPointF pointer, QSizeF windowSize);
};
