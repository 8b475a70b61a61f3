#pragma once

#include "PanelPresentationReason.h"
#include "ShortcutAction.h"
#include "core/PanelContentMode.h"
#include "core/PanelTab.h"

#include <QObject>
#include <optional>

// The panel controller as the rest of the application sees it through the container's weak
// `notchPanel` reference: settings panes, the onboarding demo and the island's own views. Reach
// it with qobject_cast<NotchPanelControlling*>(container.notchPanel()). Nothing here waits.
class NotchPanelControlling {
public:
    virtual ~NotchPanelControlling() = default;

    virtual void present(PanelPresentationReason reason, bool preservingQuickAddCapture = false) = 0;
    virtual void dismiss(PanelPresentationReason reason) = 0;
    // As if the shortcut had been pressed.
    virtual void performShortcutAction(const ShortcutAction& action) = 0;
    virtual void selectTabFromPanel(PanelTab tab) = 0;
    virtual void hideShortcutHelp(bool animated) = 0;
    virtual void openShortcutSettingsFromHelp() = 0;
    // `visibleRowCount`: how many task rows the Live card showed; none when unknown.
    virtual void openTasksFromLive(std::optional<int> visibleRowCount) = 0;
    virtual void cancelDismissAfterClipboardCopy() = 0;
    virtual void selectContentMode(const PanelContentMode& mode, bool updateLastActiveTab, bool animated,
                                   bool activateListNavigation) = 0;
    virtual void hideCommandStrip(bool animated) = 0;
    virtual void completeQuickAddComposerSession() = 0;
    virtual void focusCreateComposerWhenReady() = 0;
    virtual void refreshRegressionSnapshot() = 0;
};

#define NotchPanelControlling_iid "app.kalvor.NotchPanelControlling"
Q_DECLARE_INTERFACE(NotchPanelControlling, NotchPanelControlling_iid)
