/*
 * Opens the island's module at most once and hands out the same instance, or null, from then on.
 * LoadedModuleLibrary finds the file and its entry point, the factory makes the instance, and
 * m_failure keeps the reason when either step yields nothing.
 */
#include "IslandModuleLoader.h"

#include "LoadedModuleLibrary.h"
#include "utilities/StartupTrace.h"

IslandModuleLoader::IslandModuleLoader(QString applicationFolder, bool softwareScene)
    : m_applicationFolder(std::move(applicationFolder))
    , m_softwareScene(softwareScene)
{
}

// The module's objects (the windows, the engine) are gone before the executable's own end; the
// library itself stays mapped.
IslandModuleLoader::~IslandModuleLoader() = default;

IslandModule* IslandModuleLoader::module()
{
    if (m_tried)
        return m_module.get();
    // Set before the hook and the factory run, so a call to module() from inside them returns null
    // instead of opening the module twice.
    m_tried = true;
    if (beforeOpening)
        beforeOpening();
    StartupTrace::mark("island module loading");
    QString path;
    // The cast is unchecked: the exported function must match IslandModule::Factory exactly.
    if (const auto factory = reinterpret_cast<IslandModule::Factory>(LoadedModuleLibrary::resolveEntry(
            m_applicationFolder, QString::fromLatin1(fileName), IslandModule::factorySymbol, &path, &m_failure))) {
        m_module.reset(factory(IslandModule::interfaceVersion, m_softwareScene));
        if (!m_module)
            m_failure = QStringLiteral("%1 was built for another version of Kalvor").arg(path);
    }
    if (m_module) {
        m_log.info(QStringLiteral("Island module loaded from %1").arg(path));
    } else {
        m_log.error(QStringLiteral("The island cannot be shown: %1. The tray and the shortcuts run on without it.").arg(m_failure));
    }
    StartupTrace::mark("island module loaded");
    return m_module.get();
}
