#pragma once

#include <QMetaType>
#include <QString>
#include <array>

// What the island is doing. One state machine for the whole island; the transitions and the
// guards every controller step consults are in PanelTransitionPolicy and PanelMotionGuard.
enum class PanelState {
    Collapsed,        // nothing shown; the initial state
    ApproachGlow,     // the approach teaser is shown
    Teasing,          // passive teaser; treated like ApproachGlow everywhere, entered by nothing
    QuickTaskSuccess, // compact pill confirming a task added by quick add
    TaskReminder,     // compact pill showing a due task
    Expanding,        // open, launch growth running
    Expanded,         // fully open
    Dismissing,       // shrinking, teardown pending
};

struct PanelStates {
    static constexpr std::array<PanelState, 8> all{
        PanelState::Collapsed, PanelState::ApproachGlow, PanelState::Teasing, PanelState::QuickTaskSuccess,
        PanelState::TaskReminder, PanelState::Expanding, PanelState::Expanded, PanelState::Dismissing};

    // The two compact pills that grow out of the notch.
    static constexpr bool isCompactTaskPill(PanelState state)
    {
        return state == PanelState::QuickTaskSuccess || state == PanelState::TaskReminder;
    }
    // "collapsed", "approachGlow", ...: the names used in logs and snapshots.
    static QString name(PanelState state);
};

Q_DECLARE_METATYPE(PanelState)
