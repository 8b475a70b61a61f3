/*
 * Decides what a click on a card body does from the time since the remembered one, and how long to
 * wait after a copy. Nothing is stored here: the caller keeps the returned click time and passes
 * it to the next call.
 */
#include "ClipboardCardClickAction.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>
#include <cmath>

double ClipboardCardClickAction::doubleClickInterval()
{
    if (const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return app->styleHints()->mouseDoubleClickInterval() / 1000.0;
    return 0.4;
}

quint64 ClipboardCardClickAction::copyDismissDelayMilliseconds(double doubleClickIntervalSeconds)
{
    if (!std::isfinite(doubleClickIntervalSeconds) || doubleClickIntervalSeconds < 0)
        doubleClickIntervalSeconds = 0;
    // Bounded well below anything a desktop would set, so the conversion cannot overflow.
    const double milliseconds = std::ceil(std::min(doubleClickIntervalSeconds, 60.0) * 1000.0) + 80.0;
    // An interval of 0.4 s gives 480 ms; 0.2 s gives 280, raised to 300.
    return std::max<quint64>(quint64(milliseconds), 300);
}

ClipboardCardClickAction::Resolution ClipboardCardClickAction::resolveBodyButtonClick(
    const QDateTime& now, const std::optional<QDateTime>& lastPrimaryClickAt, double doubleClickIntervalSeconds)
{
    if (lastPrimaryClickAt) {
        const double elapsed = lastPrimaryClickAt->msecsTo(now) / 1000.0;
        // A click exactly at the interval still opens the preview. Since that forgets the click, a
        // quick third one copies again.
        if (elapsed <= doubleClickIntervalSeconds)
            return {Action::Preview, std::nullopt};
    }
    return {Action::Copy, now};
}

ClipboardCardClickAction::MonotonicResolution ClipboardCardClickAction::resolveBodyButtonClick(
    double nowSeconds, const std::optional<double>& lastPrimaryClickAtSeconds, double doubleClickIntervalSeconds)
{
    if (lastPrimaryClickAtSeconds && nowSeconds - *lastPrimaryClickAtSeconds <= doubleClickIntervalSeconds)
        return {Action::Preview, std::nullopt};
    return {Action::Copy, nowSeconds};
}
