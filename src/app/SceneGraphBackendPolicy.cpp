/*
 * Keeps reading apart from deciding: probe() collects the environment and device facts, and
 * choose() uses nothing else. Explicit settings come before detection.
 */
#include "SceneGraphBackendPolicy.h"

#include <QDir>

namespace SceneGraphBackendPolicy {

SceneGraphBackend choose(const SceneGraphBackendFacts& facts)
{
    if (!facts.qtQuickBackend.trimmed().isEmpty())
        return SceneGraphBackend::Default; // Qt reads the user's own choice itself
    const QString renderer = facts.kalvorRenderer.trimmed().toLower();
    if (renderer == QLatin1String("software"))
        return SceneGraphBackend::Software;
    // Wins even when software GL is forced or no render node exists. An unknown name falls through
    // to detection.
    if (renderer == QLatin1String("opengl"))
        return SceneGraphBackend::Default;
    if (facts.softwareGlForced || !facts.hasGpuRenderNode)
        return SceneGraphBackend::Software;
    return SceneGraphBackend::Default;
}

SceneGraphBackendFacts probe()
{
    SceneGraphBackendFacts facts;
    facts.qtQuickBackend = qEnvironmentVariable("QT_QUICK_BACKEND");
    facts.kalvorRenderer = qEnvironmentVariable("KALVOR_RENDERER");
    const QString forced = qEnvironmentVariable("LIBGL_ALWAYS_SOFTWARE").trimmed();
    // Unset, "0" and "False" mean not forced; "1" means forced.
    facts.softwareGlForced = !forced.isEmpty() && forced != QLatin1String("0") && forced.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    // Device nodes are listed only with the System filter. A missing directory gives an empty
    // list.
    facts.hasGpuRenderNode = !QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
    return facts;
}

}
