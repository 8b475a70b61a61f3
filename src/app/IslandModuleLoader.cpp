#include "IslandModuleLoader.h"

#include "utilities/StartupTrace.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

IslandModuleLoader::IslandModuleLoader(QString applicationFolder, bool softwareScene)
    : m_applicationFolder(std::move(applicationFolder))
    , m_softwareScene(softwareScene)
{
}

// The module's objects (the windows, the engine) are gone before the executable's own end; the
// library itself stays mapped.
IslandModuleLoader::~IslandModuleLoader() = default;

QStringList IslandModuleLoader::candidatePaths(const QString& applicationFolder)
{
    const QDir folder(applicationFolder);
    return {folder.filePath(QString::fromLatin1(fileName)),
            QDir::cleanPath(folder.filePath(QStringLiteral("../lib/kalvor/") + QString::fromLatin1(fileName)))};
}

IslandModule* IslandModuleLoader::module()
{
    if (m_tried)
        return m_module.get();
    m_tried = true;
    StartupTrace::mark("island module loading");
    QString path;
    for (const QString& candidate : candidatePaths(m_applicationFolder)) {
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        m_failure = QStringLiteral("%1 is missing (looked in %2)")
                        .arg(QString::fromLatin1(fileName), candidatePaths(m_applicationFolder).join(QStringLiteral(", ")));
    } else {
        // Every symbol is bound now: a module that does not fit this executable fails here, once,
        // instead of at some later call.
        QLibrary library(path);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        auto factory = reinterpret_cast<IslandModule::Factory>(library.resolve(IslandModule::factorySymbol));
        if (!factory) {
            m_failure = QStringLiteral("%1 cannot be opened: %2").arg(path, library.errorString());
        } else {
            m_module.reset(factory(IslandModule::interfaceVersion, m_softwareScene));
            if (!m_module)
                m_failure = QStringLiteral("%1 was built for another version of Kalvor").arg(path);
        }
    }
    if (m_module) {
        m_log.info(QStringLiteral("Island module loaded from %1").arg(path));
    } else {
        m_log.error(QStringLiteral("The island cannot be shown: %1. The tray and the shortcuts run on without it.").arg(m_failure));
    }
    StartupTrace::mark("island module loaded");
    return m_module.get();
}
