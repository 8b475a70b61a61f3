/*
 * Both routes to the network, the deferred fetcher's get() and startDownload(), pass through
 * module(), which makes a single attempt to open the library and remembers the outcome. A thread
 * that arrives during the attempt waits on the mutex, then gets the same pointer or null.
 */
#include "NetworkModuleLoader.h"

#include "LoadedModuleLibrary.h"

#include <QMutexLocker>

NetworkModuleLoader::NetworkModuleLoader(QString applicationFolder)
    : m_applicationFolder(std::move(applicationFolder))
{
}

// Transfers still running hold the module's objects; the library itself stays mapped.
NetworkModuleLoader::~NetworkModuleLoader() = default;

NetworkModule* NetworkModuleLoader::module()
{
    QMutexLocker lock(&m_mutex);
    if (m_tried)
        return m_module.get();
    // Set before the attempt, so a failure is final: later calls return null without searching or
    // logging again.
    m_tried = true;
    QString path;
    if (const auto factory = reinterpret_cast<NetworkModule::Factory>(LoadedModuleLibrary::resolveEntry(
            m_applicationFolder, QString::fromLatin1(fileName), NetworkModule::factorySymbol, &path, &m_failure))) {
        m_module.reset(factory(NetworkModule::interfaceVersion));
        if (!m_module)
            m_failure = QStringLiteral("%1 was built for another version of Kalvor").arg(path);
    }
    if (m_module)
        m_log.info(QStringLiteral("Network module loaded from %1").arg(path));
    else
        m_log.error(QStringLiteral("Nothing can be downloaded (artwork, updates): %1. The rest of Kalvor runs on without it.").arg(m_failure));
    return m_module.get();
}

QString NetworkModuleLoader::failure()
{
    // Locked because module() may be writing the text on another thread. Asking does not open the
    // module.
    QMutexLocker lock(&m_mutex);
    return m_failure;
}

std::unique_ptr<BoundedDownload> NetworkModuleLoader::startDownload(BoundedDownload::Request request)
{
    // The lock is released when module() returns, so transfers do not hold it.
    NetworkModule* network = module();
    return network ? network->startDownload(std::move(request)) : nullptr;
}

HttpFetcher::Result NetworkModuleLoader::DeferredHttpFetcher::get(const QUrl& url, qint64 maxBytes, int timeoutMs)
{
    if (NetworkModule* network = m_loader.module())
        return network->http().get(url, maxBytes, timeoutMs);
    Result result;
    result.error = QStringLiteral("the network library cannot be opened");
    return result;
}
