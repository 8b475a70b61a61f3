#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

// The player a track comes from. On Linux a provider is a player on the session bus (MPRIS 2):
// Spotify owns its own well-known bus name; Music is the desktop's other MPRIS player, chosen at
// each read.
enum class NowPlayingProvider { Music,
                                Spotify };

namespace NowPlayingProviders {
// Providers in the order they are read.
inline constexpr NowPlayingProvider all[] = {NowPlayingProvider::Music, NowPlayingProvider::Spotify};

// "Music" or "Spotify": the provider's name in texts and track ids.
QString rawValue(NowPlayingProvider provider);
std::optional<NowPlayingProvider> fromRawValue(const QString& raw);
// The application's name; the same as the raw value.
QString appName(NowPlayingProvider provider);
// Desktop file ids of the provider's application, the first preferred. Music has none of its own:
// it is whichever player answers.
QStringList desktopIds(NowPlayingProvider provider);

// Bus names of MPRIS players.
inline const QString mprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
inline const QString spotifyBusName = QStringLiteral("org.mpris.MediaPlayer2.spotify");
// The proxy that mirrors whichever player was active last (playerctld); never a player itself.
inline const QString mirrorProxyBusName = QStringLiteral("org.mpris.MediaPlayer2.playerctld");

// Which provider a player's bus name stands for; none for names that are not players (or a
// mirroring proxy).
std::optional<NowPlayingProvider> providerForBusName(const QString& busName);
} // namespace NowPlayingProviders

Q_DECLARE_METATYPE(NowPlayingProvider)
