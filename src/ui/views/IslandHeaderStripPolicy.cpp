/*
 * Picks at most one header strip by testing conditions in priority order: shortcut help hides both
 * strips, the command strip comes next, and the update strip gets what is left.
 */
#include "IslandHeaderStripPolicy.h"

std::optional<IslandHeaderStripKind> IslandHeaderStripPolicy::resolve(const PanelContentMode& contentMode,
                                                                      bool showsCommandStrip,
                                                                      bool showsCommandStripGuideTip,
                                                                      bool showsShortcutHelp,
                                                                      const QString& availableUpdateVersion,
                                                                      bool isUpdateStripDismissed)
{
    if (showsShortcutHelp)
        return std::nullopt;
    if (showsCommandStrip)
        return IslandHeaderStripKind::commands(showsCommandStripGuideTip);
    // Tested after the command strip, so mirror content blocks only the update strip.
    if (!allowsUpdateStrip(contentMode))
        return std::nullopt;
    // Trimmed so that a version of only spaces counts as no update, and " 2.1 " yields the same
    // strip as "2.1" when compared or hashed.
    const QString version = availableUpdateVersion.trimmed();
    if (!version.isEmpty() && !isUpdateStripDismissed)
        return IslandHeaderStripKind::update(version);
    return std::nullopt;
}

bool IslandHeaderStripPolicy::allowsUpdateStrip(const PanelContentMode& contentMode)
{
    return contentMode.kind != PanelContentMode::Kind::Mirror;
}

QString IslandHeaderStripPolicy::updateStripAccessibilityLabel(const QString& version)
{
    return QStringLiteral("Kalvor ") + version + QStringLiteral(" is available. Update");
}
