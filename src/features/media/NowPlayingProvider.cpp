/*
 * Converts providers to and from their names and sorts the bus names of players into providers.
 * Music is the remainder: a player name that is neither Spotify's nor the mirroring proxy's.
 */
#include "NowPlayingProvider.h"

namespace NowPlayingProviders {

QString rawValue(NowPlayingProvider provider)
{
    return provider == NowPlayingProvider::Spotify ? QStringLiteral("Spotify") : QStringLiteral("Music");
}

std::optional<NowPlayingProvider> fromRawValue(const QString& raw)
{
    if (raw == QLatin1String("Music"))
        return NowPlayingProvider::Music;
    if (raw == QLatin1String("Spotify"))
        return NowPlayingProvider::Spotify;
    return std::nullopt;
}

QString appName(NowPlayingProvider provider)
{
    return rawValue(provider);
}

QStringList desktopIds(NowPlayingProvider provider)
{
    if (provider == NowPlayingProvider::Spotify)
        return {QStringLiteral("spotify"), QStringLiteral("com.spotify.Client")};
    return {};
}

std::optional<NowPlayingProvider> providerForBusName(const QString& busName)
{
    // The bare prefix names no player.
    if (!busName.startsWith(mprisPrefix) || busName.size() == mprisPrefix.size())
        return std::nullopt;
    // The dot keeps the match to whole name parts: a name ending in spotify.instance7 is Spotify,
    // while one ending in spotifyd falls through to Music.
    if (busName == spotifyBusName || busName.startsWith(spotifyBusName + QLatin1Char('.')))
        return NowPlayingProvider::Spotify;
    if (busName == mirrorProxyBusName || busName.startsWith(mirrorProxyBusName + QLatin1Char('.')))
        return std::nullopt;
    return NowPlayingProvider::Music;
}

} // namespace NowPlayingProviders
