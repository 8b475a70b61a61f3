/*
 * Drives a focus target towards the wanted state with requests, timed retries and a late recheck.
 * sync records the wish and takes or ends the claim; if focus is missing it starts a loop, in
 * which requestFocus reschedules itself until the target owns focus, the retries run out or the
 * wish lapses. A generation number ties each step to its loop, and m_retryLoopActive keeps
 * repeated syncs from restarting a running one.
 */
#include "IslandTextFocusCoordinator.h"

#include "IslandFirstResponderClaim.h"

IslandTextFocusCoordinator::IslandTextFocusCoordinator(Scheduler& scheduler, bool singleLine, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_singleLine(singleLine)
{
}

IslandTextFocusCoordinator::~IslandTextFocusCoordinator()
{
    endClaimIfNeeded();
}

void IslandTextFocusCoordinator::setTarget(IslandFocusTarget* target)
{
    m_target = target;
}

void IslandTextFocusCoordinator::beginClaimIfNeeded()
{
    // sync(true) may run many times, but begin and end must stay paired, so one coordinator holds
    // at most one claim.
    if (m_hasClaim)
        return;
    IslandFirstResponderClaim::begin();
    m_hasClaim = true;
}

void IslandTextFocusCoordinator::endClaimIfNeeded()
{
    if (!m_hasClaim)
        return;
    IslandFirstResponderClaim::end();
    m_hasClaim = false;
}

void IslandTextFocusCoordinator::sync(bool isFocused)
{
    if (isFocused) {
        beginClaimIfNeeded();
        m_lastRequestedFocus = true;
        if (m_target && m_target->ownsFocus()) {
            m_retryLoopActive = false;
            if (m_singleLine)
                scheduleOwnershipRecheck();
        } else {
            startRetryLoopIfNeeded();
        }
        return;
    }
    m_lastRequestedFocus = false;
    m_retryLoopActive = false;
    // Steps already scheduled carry the older number and stop at the first check in requestFocus.
    ++m_focusGeneration;
    endClaimIfNeeded();
    // Also while the window is hidden or inactive: the field would take the focus back when it
    // is shown again, unwanted.
    if (m_target && m_target->hasWindow() && m_target->holdsFocus())
        m_target->releaseFocus();
}

void IslandTextFocusCoordinator::retryIfNeeded()
{
    if (!m_lastRequestedFocus || !m_target)
        return;
    if (m_target->ownsFocus()) {
        m_retryLoopActive = false;
        return;
    }
    startRetryLoopIfNeeded();
}

void IslandTextFocusCoordinator::startRetryLoopIfNeeded()
{
    if (!m_lastRequestedFocus || m_retryLoopActive)
        return;
    ++m_focusGeneration;
    m_attemptCount = 0;
    requestFocus(m_focusGeneration, 0);
}

void IslandTextFocusCoordinator::requestFocus(qint64 generation, int retryCount)
{
    if (generation != m_focusGeneration || !m_lastRequestedFocus || !m_target) {
        m_retryLoopActive = false;
        return;
    }
    m_retryLoopActive = true;
    if (m_target->ownsFocus()) {
        m_retryLoopActive = false;
        if (m_singleLine)
            scheduleOwnershipRecheck();
        return;
    }
    if (m_target->hasWindow()) {
        // Only tries made with a window count as attempts, while retryCount also advances without
        // one.
        ++m_attemptCount;
        m_target->requestFocus();
        if (m_singleLine && !m_target->hasActiveEditor())
            m_target->selectAll();
        if (m_target->ownsFocus()) {
            m_retryLoopActive = false;
            if (m_singleLine)
                scheduleOwnershipRecheck();
            return;
        }
    }
    // Counts 0 to 47 schedule another step and count 48 stops, so a loop makes 49 tries over 48 ×
    // 16 ms = 768 ms. A later sync or retryIfNeeded can then start a fresh loop.
    if (retryCount > maximumRetryCount - 1) {
        m_retryLoopActive = false;
        return;
    }
    m_retryTask = m_scheduler.after(retryInterval, this, [this, generation, retryCount] {
        requestFocus(generation, retryCount + 1);
    });
}

void IslandTextFocusCoordinator::scheduleOwnershipRecheck()
{
    // The recheck carries no generation; it tests the wish and the ownership as they are when it
    // runs.
    m_recheckTask = m_scheduler.after(ownershipRecheckDelay, this, [this] {
        if (!m_target || !m_lastRequestedFocus || m_target->ownsFocus())
            return;
        startRetryLoopIfNeeded();
    });
}
