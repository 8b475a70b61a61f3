/*
 * Runs a small state machine over modifier changes and clock ticks. A press is remembered, and its
 * release becomes a first tap, completes a pair or is discarded. Only a release can return an
 * action, while a tick can only expire the armed state. Time comes solely from the events, so they
 * must arrive in order.
 */
#include "SmartShortcutRecognizer.h"

#include "core/SettingsStore.h"

std::optional<ShortcutAction> SmartShortcutRecognizer::handle(const Event& event, const SettingsStore& settings)
{
    if (const auto* change = std::get_if<FlagsChanged>(&event))
        return handleFlagsChanged(change->optionDown, change->commandDown, change->timestamp, settings);
    return handleTick(std::get<Tick>(event).now);
}

std::optional<ShortcutAction> SmartShortcutRecognizer::handleFlagsChanged(bool optionDown, bool commandDown,
                                                                          double timestamp,
                                                                          const SettingsStore& settings)
{
    if (!settings.optionLayerShortcutsEnabled()) {
        reset();
        return std::nullopt;
    }
    if (optionDown) {
        optionWasDown = true;
        return std::nullopt;
    }
    // Changes of other modifiers while Alt is up end here, so they cannot count as taps.
    if (!optionWasDown)
        return std::nullopt;
    optionWasDown = false;
    if (commandDown) {
        // Alt released as part of a chord is no tap, and cancels a first tap made before it.
        lastOptionUpTime.reset();
        return std::nullopt;
    }
    // Releases at 10.0 and 10.3 form a pair; at 10.0 and 10.4 the later one becomes the new first
    // tap.
    if (lastOptionUpTime && timestamp - *lastOptionUpTime <= doubleTapInterval + timeTolerance) {
        armedAt = timestamp;
        // Without this, a third quick tap would pair with the first again.
        lastOptionUpTime.reset();
        return ShortcutAction::presentCommandSession(settings.shouldShowCommandStripHint());
    }
    lastOptionUpTime = timestamp;
    return std::nullopt;
}

std::optional<ShortcutAction> SmartShortcutRecognizer::handleTick(double now)
{
    // The reset also drops a press still held, so its release will not count.
    if (armedAt && now - *armedAt > layerTimeout)
        reset();
    return std::nullopt;
}

void SmartShortcutRecognizer::reset()
{
    lastOptionUpTime.reset();
    armedAt.reset();
    optionWasDown = false;
}
