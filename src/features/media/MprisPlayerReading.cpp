/*
 * Turns a player's property map into a reading: a track, a stopped player or a failure.
 * fromProperties() checks the types of the values it takes, since a player may send anything under
 * a key, and the helpers fall back to an empty text or 0 for a value of the wrong type. Only
 * metadata that is not a map fails the whole reading.
 */
#include "MprisPlayerReading.h"

#include <cmath>

// Case does not matter. A missing or unknown status counts as stopped, so an odd player shows no
// track instead of a wrong one.
NowPlayingState::PlaybackState MprisPlayerReading::playbackState(const std::optional<QString>& text)
{
    if (!text)
        return NowPlayingState::PlaybackState::Stopped;
    const QString lowered = text->toLower();
    if (lowered == QLatin1String("playing"))
        return NowPlayingState::PlaybackState::Playing;
    if (lowered == QLatin1String("paused"))
        return NowPlayingState::PlaybackState::Paused;
    return NowPlayingState::PlaybackState::Stopped;
}

// Gives 0 for a missing value or one that is not a number. The type is checked first because
// QVariant would also convert a text such as "12". For example, 215000000 gives 215.0.
double MprisPlayerReading::seconds(const QVariant& microseconds)
{
    switch (microseconds.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        break;
    default:
        return 0;
    }
    const double value = microseconds.toDouble() / 1e6;
    return std::isfinite(value) ? value : 0;
}

QString MprisPlayerReading::boundedText(const QString& text)
{
    if (text.size() <= maxTextLength)
        return text;
    int length = maxTextLength;
    // A cut between the two halves of a surrogate pair would leave a broken character, so the text
    // ends one unit earlier.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

namespace {
std::optional<QString> textValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

// Accepts a single text or either list type, skipping list entries that are not texts. Other types
// give an empty artist, which does not reject the track.
QString artistText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    QStringList names;
    if (value.typeId() == QMetaType::QStringList) {
        names = value.toStringList();
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& entry : value.toList()) {
            if (entry.typeId() == QMetaType::QString)
                names.append(entry.toString());
        }
    }
    // Only as many names as can show.
    if (names.size() > 64)
        names = names.mid(0, 64);
    return names.join(QStringLiteral(", "));
}
} // namespace

MprisPlayerReading MprisPlayerReading::fromProperties(NowPlayingProvider provider, const QVariantMap& properties, const QDateTime& now)
{
    const auto metadataValue = properties.constFind(QStringLiteral("Metadata"));
    // An absent key is no failure: it gives an empty map, and the missing title then ends in
    // Stopped.
    if (metadataValue != properties.cend() && metadataValue->typeId() != QMetaType::QVariantMap)
        return failed();
    const QVariantMap metadata = metadataValue == properties.cend() ? QVariantMap() : metadataValue->toMap();

    const NowPlayingState::PlaybackState state = playbackState(textValue(properties.value(QStringLiteral("PlaybackStatus"))));
    if (state == NowPlayingState::PlaybackState::Stopped)
        return {Outcome::Stopped, std::nullopt, std::nullopt};
    // Without a title there is nothing to present, so even a playing player is reported as
    // stopped.
    const QString title = boundedText(textValue(metadata.value(QStringLiteral("xesam:title"))).value_or(QString()));
    if (title.isEmpty())
        return {Outcome::Stopped, std::nullopt, std::nullopt};

    const QString artist = boundedText(artistText(metadata.value(QStringLiteral("xesam:artist"))));
    const QString albumText = boundedText(textValue(metadata.value(QStringLiteral("xesam:album"))).value_or(QString()));
    const std::optional<QString> album = albumText.isEmpty() ? std::nullopt : std::optional<QString>(albumText);

    MprisPlayerReading reading;
    reading.outcome = Outcome::Success;
    std::optional<QUrl> artworkURL;
    if (const std::optional<QString> art = textValue(metadata.value(QStringLiteral("mpris:artUrl")))) {
        // A data: URL may be large; it is never kept as a text beyond this reading.
        const QUrl url(*art, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // Web addresses go into the state, file: and data: ones into embeddedArtworkURL. A web
        // address without a host or longer than 8192 characters fits neither branch, and the track
        // goes without artwork.
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty()
            && art->size() <= 8192)
            artworkURL = url;
        else if (url.isValid() && (scheme == QLatin1String("file") || scheme == QLatin1String("data")))
            reading.embeddedArtworkURL = url;
    }
    const QString name = NowPlayingProviders::rawValue(provider);
    // The id joins provider, title and artist, so a new position or artwork keeps it while another
    // title changes it; MediaCoordinator compares ids to notice a new track. `now` is stored with
    // the position so that the elapsed time can be advanced from it later.
    reading.state = NowPlayingState::make(name + QLatin1Char('-') + title + QLatin1Char('-') + artist, provider, title, artist, album,
                                          std::nullopt, artworkURL, std::nullopt, std::nullopt,
                                          seconds(metadata.value(QStringLiteral("mpris:length"))),
                                          seconds(properties.value(QStringLiteral("Position"))), state, now, NowPlayingCapabilities{});
    return reading;
}
