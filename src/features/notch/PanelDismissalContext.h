#pragma once

// Where keyboard focus goes once the island has closed: back to the window that had it before
// the island took it, or nowhere in particular (an outside click already put it where the user
// wanted it).
enum class PanelDismissalContext { RestorePreviousApplication,
                                   KeepCurrentFocus };
