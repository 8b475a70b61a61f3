#pragma once

#include <QString>

// Which scene graph the island renders with. The island is a small panel of shapes and text: where
// the only OpenGL on offer is a software rasteriser (no GPU render node, or software GL forced),
// Qt Quick's own software renderer draws it faster and without loading the rasteriser's compiler
// (about 50 MB resident). A GPU keeps the OpenGL renderer and its shader effects.
struct SceneGraphBackendFacts {
    QString qtQuickBackend; // QT_QUICK_BACKEND as the user set it; it always wins
    QString kalvorRenderer; // KALVOR_RENDERER: "software", "opengl" or empty
    bool hasGpuRenderNode = false;
    bool softwareGlForced = false; // LIBGL_ALWAYS_SOFTWARE
};

enum class SceneGraphBackend { Default,
                               Software };

namespace SceneGraphBackendPolicy {
SceneGraphBackend choose(const SceneGraphBackendFacts& facts);
// Reads the facts from the environment and /dev/dri.
SceneGraphBackendFacts probe();
}
