#pragma once

// The regression channel's access to Qt Quick scenes (RegressionSceneAccess): a Qt Quick window's
// own rendering of its scene, and its presented frames (queued, so a wait for the next frame
// starts after the frame's signal has reached everyone). Windows of any other kind have neither.
namespace RegressionQuickScene {
void install();
}
