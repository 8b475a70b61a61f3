#pragma once

#include "IslandFocusTarget.h"
#include "platform/Scheduler.h"

#include <QObject>

// Makes a text control's keyboard focus follow an `isFocused` input. A single request is not
// trusted to stick: while focus is wanted the coordinator holds one claim on
// IslandFirstResponderClaim, retries the request every 16 ms (49 attempts at most), re-checks a
// single-line control 48 ms after it took focus, and asks again whenever the control is attached
// to a window or its window becomes active. A generation counter retires every pending step when
// focus stops being wanted.
class IslandTextFocusCoordinator : public QObject {
    Q_OBJECT
public:
    static constexpr double retryInterval = 0.016;
    static constexpr double ownershipRecheckDelay = 0.048;
    static constexpr int maximumRetryCount = 48;

    IslandTextFocusCoordinator(Scheduler& scheduler, bool singleLine, QObject* parent = nullptr);
    ~IslandTextFocusCoordinator() override;

    // The control; may be null (a control that went away). Not owned.
    void setTarget(IslandFocusTarget* target);
    IslandFocusTarget* target() const { return m_target; }

    // Run on every update of the hosting view.
    void sync(bool isFocused);
    // Run when the control enters a window or (single line) its window becomes active.
    void retryIfNeeded();

    bool hasClaim() const { return m_hasClaim; }
    bool isRetryLoopActive() const { return m_retryLoopActive; }
    bool lastRequestedFocus() const { return m_lastRequestedFocus; }
    qint64 focusGeneration() const { return m_focusGeneration; }
    // Attempts made by the running (or last) request loop.
    int attemptCount() const { return m_attemptCount; }

private:
    void beginClaimIfNeeded();
    void endClaimIfNeeded();
    void startRetryLoopIfNeeded();
    void requestFocus(qint64 generation, int retryCount);
    void scheduleOwnershipRecheck();

    Scheduler& m_scheduler;
    const bool m_singleLine;
    IslandFocusTarget* m_target = nullptr;
    bool m_lastRequestedFocus = false;
    bool m_hasClaim = false;
    bool m_retryLoopActive = false;
    qint64 m_focusGeneration = 0;
    int m_attemptCount = 0;
    ScheduledTask m_retryTask;
    ScheduledTask m_recheckTask;
};
