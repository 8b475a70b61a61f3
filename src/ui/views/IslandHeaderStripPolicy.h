#pragma once

#include "IslandHeaderStripKind.h"
#include "core/PanelContentMode.h"

#include <optional>

// Which strip the open island shows under its header.
struct IslandHeaderStripPolicy {
    // None while the shortcut help is shown; the command strip whenever it is requested (in every
    // mode); nothing else in the mirror; the update strip for a known, non-blank version that was
    // not dismissed (the version trimmed of white space); otherwise none.
    static std::optional<IslandHeaderStripKind> resolve(const PanelContentMode& contentMode, bool showsCommandStrip,
                                                        bool showsCommandStripGuideTip, bool showsShortcutHelp,
                                                        const QString& availableUpdateVersion,
                                                        bool isUpdateStripDismissed);
    static bool allowsUpdateStrip(const PanelContentMode& contentMode);
    // The spoken label of the update strip.
    static QString updateStripAccessibilityLabel(const QString& version);
};
