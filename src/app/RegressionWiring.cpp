#include "RegressionWiring.h"

#include "core/AppContainer.h"
#include "features/regression/RegressionBridge.h"

void RegressionWiring::connect(RegressionBridge& bridge, AppContainer& container)
{
    Q_UNUSED(bridge);
    Q_UNUSED(container);
    // Panel controller: window frame, state machine, motion and content mode; the presentation
    // commands (toggle, teaser, hover), the task pill and the capture window.
    // Clipboard store: the clipboard fields and fixtures. Task store: the task and composer fields
    // and fixtures. Live store: the Live layout fields and fixtures.
}
