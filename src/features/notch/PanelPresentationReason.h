#pragma once

// Why the island opens or closes: the pointer resting on or leaving the notch (hover), or a
// deliberate request (shortcut, menu, click, command). A hover never closes a pinned island and
// never re-opens one that is already showing.
enum class PanelPresentationReason { Hover,
                                     Explicit };
