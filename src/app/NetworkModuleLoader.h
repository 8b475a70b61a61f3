#pragma once

#include "app/NetworkModule.h"
#include "platform/HttpFetcher.h"
#include "utilities/Logger.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>

// Opens the network module (NetworkModule) once, when the first transfer needs it, from whichever
// thread asks first, and keeps it for the life of the process. It is looked for where the
// island's module is: beside the executable and in ../lib/kalvor/. When it is missing or broken,
// one log line says why and every transfer fails at once with that reason; the rest of Kalvor
// runs on.
class NetworkModuleLoader {
public:
    static constexpr const char* fileName = "kalvor-network.so";

    explicit NetworkModuleLoader(QString applicationFolder);
    ~NetworkModuleLoader();

    // The module, opened now when it has not been tried yet; none when it cannot be opened.
    NetworkModule* module();
    // Why the module could not be opened; empty while it has not failed.
    QString failure();

    // Fetches through the module, opening it on the first call.
    HttpFetcher& http() { return m_http; }
    // Starts a download through the module, opening it on the first call; none without it.
    std::unique_ptr<BoundedDownload> startDownload(BoundedDownload::Request request);

private:
    class DeferredHttpFetcher final : public HttpFetcher {
    public:
        explicit DeferredHttpFetcher(NetworkModuleLoader& loader)
            : m_loader(loader)
        {
        }
        Result get(const QUrl& url, qint64 maxBytes, int timeoutMs) override;

    private:
        NetworkModuleLoader& m_loader;
    };

    QString m_applicationFolder;
    QMutex m_mutex;
    bool m_tried = false;
    std::unique_ptr<NetworkModule> m_module;
    QString m_failure;
    DeferredHttpFetcher m_http{*this};
    Logger m_log{"NetworkModule"};
};
