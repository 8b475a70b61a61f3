// The network module (kalvor-network.so): Kalvor's transfers on Qt Network, behind NetworkModule.
// Kalvor opens it when the first transfer starts.
#include "app/NetworkModule.h"
#include "features/updates/QtBoundedDownload.h"
#include "platform/linux/QtHttpFetcher.h"

namespace {
class QtNetworkModule final : public NetworkModule {
public:
    HttpFetcher& http() override { return m_http; }
    std::unique_ptr<BoundedDownload> startDownload(BoundedDownload::Request request) override
    {
        return std::make_unique<QtBoundedDownload>(std::move(request));
    }

private:
    QtHttpFetcher m_http;
};
} // namespace

extern "C" Q_DECL_EXPORT NetworkModule* kalvorNetworkModule(int interfaceVersion)
{
    if (interfaceVersion != NetworkModule::interfaceVersion)
        return nullptr;
    return new QtNetworkModule;
}
