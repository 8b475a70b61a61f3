/*
 * Turns a cover into a small set of background colours and picks the layout they are shown in.
 * Bytes or a decoded image are reduced to one small pixel sample, averaged by weight, darkened if
 * too light, and expanded into a palette; a failure at any stage before that travels on as an
 * empty optional. AmbientCinemaContext::resolved is where the palette and the layout meet, and it
 * prefers the cheapest palette source it is given. Apart from a log-once flag, nothing here keeps
 * state between calls.
 */
#include "AmbientCinemaPalette.h"

#include "NowPlayingArtworkImage.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <mutex>

Q_LOGGING_CATEGORY(lcAmbientPalette, "kalvor.media.palette")

AmbientCinemaPalette AmbientCinemaPalette::fromPrimary(double red, double green, double blue)
{
    AmbientCinemaPalette p;
    p.primaryRed = red;
    p.primaryGreen = green;
    p.primaryBlue = blue;
    p.secondaryRed = red * 0.42;
    p.secondaryGreen = green * 0.42;
    p.secondaryBlue = blue * 0.42;
    // The added offsets give even a black primary a faint glow of 0.06, 0.05, 0.04. At the other
    // end, red 220 / 255 = 0.863 would become 1.052 and is capped at 1.
    p.glowRed = std::min(red * 1.15 + 0.06, 1.0);
    p.glowGreen = std::min(green * 1.15 + 0.05, 1.0);
    p.glowBlue = std::min(blue * 1.15 + 0.04, 1.0);
    return p;
}

namespace AmbientCinemaPaletteExtractor {

std::optional<QByteArray> sampleRGBA(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QImage sample(sampleEdge, sampleEdge, QImage::Format_RGBA8888_Premultiplied);
    // The pixels are copied out below as one block of 1600 bytes, which is right only when rows
    // follow each other without padding.
    if (sample.isNull() || sample.bytesPerLine() != sampleEdge * 4)
        return std::nullopt;
    // A new QImage holds uninitialised memory, and translucent cover pixels are blended over what
    // is there, so it must be cleared before painting.
    sample.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&sample);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, sampleEdge, sampleEdge), image);
    }
    // This constructor copies the bytes, so the result outlives the local image.
    return QByteArray(reinterpret_cast<const char*>(sample.constBits()), sampleBytes);
}

std::optional<QByteArray> sampleRGBA(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return std::nullopt;
    // Read no larger than needed, at the size the shared decode cache reads covers at for their
    // palette, so bytes and their cached image give the same palette.
    return sampleRGBA(NowPlayingArtworkImage::decode(*bytes, decodeEdge));
}

// Averages the pixels that pass the mode's limits, by weight. The alpha byte is not read: in
// premultiplied data a fully transparent pixel is 0, 0, 0, so its lightness of 0 drops it in both
// modes. When no pixel has weight, the result is all zeros, and callers must check totalWeight
// before using the colour.
WeightedRGB weightedAverage(const QByteArray& samples, SampleMode mode)
{
    double sumR = 0, sumG = 0, sumB = 0, sumW = 0;
    const auto* bytes = reinterpret_cast<const uchar*>(samples.constData());
    for (qsizetype i = 0; i + 3 < samples.size(); i += 4) {
        const double r = bytes[i] / 255.0, g = bytes[i + 1] / 255.0, b = bytes[i + 2] / 255.0;
        const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
        const double l = (mx + mn) * 0.5;
        // HSL saturation; greys are given 0 directly, and the small floor keeps the divisor above
        // zero near black and white.
        const double s = mx == mn ? 0 : (mx - mn) / std::max(1 - std::abs(2 * l - 1), 0.0001);
        double w = 0;
        if (mode == SampleMode::Vivid) {
            if (!(l > 0.1 && l < 0.94 && s > 0.14))
                continue;
            // Favours saturated pixels near lightness 0.52, with a weight of at most about 1. For
            // 220, 72, 28 the lightness is 0.486 and the saturation 0.774, which gives 0.748.
            w = (1 - std::abs(l - 0.52)) * s;
        } else {
            if (!(l > 0.06 && l < 0.98))
                continue;
            // Favours greys: the weight peaks at 1.45 for a grey of lightness 0.62 and falls to 0
            // from saturation 0.35 upwards.
            w = (1 - std::abs(l - 0.62) + 0.45) * (1 - std::min(s / 0.35, 1.0));
        }
        sumR += r * w;
        sumG += g * w;
        sumB += b * w;
        sumW += w;
    }
    if (!(sumW > 0))
        return {};
    return {sumR / sumW, sumG / sumW, sumB / sumW, sumW};
}

void toneMappedPrimary(double& red, double& green, double& blue)
{
    const double l = (std::max({red, green, blue}) + std::min({red, green, blue})) * 0.5;
    if (l <= 0.68)
        return;
    // Scaling all three channels alike keeps their ratios and brings the lightness to 0.58. For
    // 0.9, 0.8, 0.7 it is 0.8, the factor is 0.725, and the result is 0.6525, 0.58, 0.5075.
    const double factor = 0.58 / std::max(l, 0.0001);
    red = std::min(red * factor, 1.0);
    green = std::min(green * factor, 1.0);
    blue = std::min(blue * factor, 1.0);
}

AmbientCinemaPalette palette(const WeightedRGB& mean)
{
    double r = mean.red, g = mean.green, b = mean.blue;
    toneMappedPrimary(r, g, b);
    return AmbientCinemaPalette::fromPrimary(r, g, b);
}

namespace {
std::optional<AmbientCinemaPalette> fromSamples(const std::optional<QByteArray>& samples)
{
    if (!samples)
        return std::nullopt;
    const WeightedRGB vivid = weightedAverage(*samples, SampleMode::Vivid);
    // A vivid pixel weighs at most about 1, so at least 32 of the 400 sampled pixels must be
    // vivid; a few coloured specks on a grey cover do not decide its palette.
    if (vivid.totalWeight >= 32)
        return palette(vivid);
    const WeightedRGB muted = weightedAverage(*samples, SampleMode::Muted);
    if (muted.totalWeight > 0)
        return palette(muted);
    // Reached when no pixel counts in the muted pass either, as with an all-black or all-white
    // cover.
    return std::nullopt;
}
} // namespace

std::optional<AmbientCinemaPalette> extract(const std::optional<QByteArray>& bytes)
{
    return fromSamples(sampleRGBA(bytes));
}

std::optional<AmbientCinemaPalette> extract(const QImage& image)
{
    return fromSamples(sampleRGBA(image));
}

} // namespace AmbientCinemaPaletteExtractor

namespace AmbientCinemaPresentationResolver {

AmbientCinemaPresentation presentation(const LiveVisibleSections& sections)
{
    if (sections.showsMedia && !sections.showsCalendar && !sections.showsTasks)
        return AmbientCinemaPresentation::Hero;
    if (sections.showsMedia && sections.visibleCount() == 2)
        return AmbientCinemaPresentation::Duo;
    return AmbientCinemaPresentation::Strip;
}

QString rawValue(AmbientCinemaPresentation presentation)
{
    // There is no default case, so a compiler can point out an enumerator that is not handled; an
    // out-of-range value still ends as "strip".
    switch (presentation) {
    case AmbientCinemaPresentation::Duo:
        return QStringLiteral("duo");
    case AmbientCinemaPresentation::Hero:
        return QStringLiteral("hero");
    case AmbientCinemaPresentation::Strip:
        break;
    }
    return QStringLiteral("strip");
}

std::optional<AmbientCinemaPresentation> fromRawValue(const QString& raw)
{
    // Matching through rawValue keeps both directions in step. The comparison is exact and
    // case-sensitive, and a new enumerator must be added to this list to be found.
    for (auto p : {AmbientCinemaPresentation::Strip, AmbientCinemaPresentation::Duo, AmbientCinemaPresentation::Hero}) {
        if (rawValue(p) == raw)
            return p;
    }
    return std::nullopt;
}

} // namespace AmbientCinemaPresentationResolver

AmbientCinemaContext AmbientCinemaContext::resolved(bool nowPlayingIntegrationEnabled, const std::optional<NowPlayingState>& state,
                                                    const LiveVisibleSections& sections, const QImage* decoded,
                                                    const std::optional<AmbientCinemaPalette>& knownPalette)
{
    if (!nowPlayingIntegrationEnabled || !state)
        return {};
    AmbientCinemaContext context;
    // A state without artwork gets no palette, even when the caller passes an image or a known
    // palette. Otherwise the known palette wins, then the decoded image, and only then are the
    // bytes decoded.
    if (state->artworkData)
        context.palette = knownPalette ? knownPalette
                          : decoded    ? AmbientCinemaPaletteExtractor::extract(*decoded)
                                       : AmbientCinemaPaletteExtractor::extract(state->artworkData);
    context.presentation = AmbientCinemaPresentationResolver::presentation(sections);
    return context;
}

namespace RegressionLiveArtwork {

std::optional<QByteArray> sampleData()
{
    if (!QImageWriter::supportedImageFormats().contains("tiff")) {
        // The flag is shared by all calls, so repeated requests log the missing writer once per
        // process.
        static std::once_flag logged;
        std::call_once(logged, [] { qCInfo(lcAmbientPalette) << "no TIFF writer: the sample artwork is not available"; });
        return std::nullopt;
    }
    QImage image(16, 16, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(220, 72, 28, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

} // namespace RegressionLiveArtwork
