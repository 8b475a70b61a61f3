#pragma once

#include "NowPlayingState.h"

#include "core/LiveVisibleSections.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

// The colours taken from a track's cover: the dominant colour after tone mapping (primary), a
// dark companion (secondary) and a bright one (glow). sRGB components in 0...1, compared exactly.
struct AmbientCinemaPalette {
    double primaryRed = 0, primaryGreen = 0, primaryBlue = 0;
    double secondaryRed = 0, secondaryGreen = 0, secondaryBlue = 0;
    double glowRed = 0, glowGreen = 0, glowBlue = 0;

    QColor primary() const { return QColor::fromRgbF(float(primaryRed), float(primaryGreen), float(primaryBlue)); }
    QColor secondary() const { return QColor::fromRgbF(float(secondaryRed), float(secondaryGreen), float(secondaryBlue)); }
    QColor glow() const { return QColor::fromRgbF(float(glowRed), float(glowGreen), float(glowBlue)); }

    // The companions follow from the primary colour: secondary = primary × 0.42; glow = primary ×
    // 1.15 plus 0.06 / 0.05 / 0.04, each capped at 1.
    static AmbientCinemaPalette fromPrimary(double red, double green, double blue);

    bool operator==(const AmbientCinemaPalette&) const = default;
};

// The palette of a cover: the cover drawn stretched into 20 × 20 premultiplied RGBA pixels, a
// vivid pass over them (saturated, mid-light pixels), else a muted one, then tone mapping.
namespace AmbientCinemaPaletteExtractor {
struct WeightedRGB {
    double red = 0, green = 0, blue = 0;
    double totalWeight = 0;
};
enum class SampleMode { Vivid,
                        Muted };

inline constexpr int sampleEdge = 20;
inline constexpr int sampleBytes = sampleEdge * sampleEdge * 4;
// The size a cover is decoded at for its palette (shared by everyone who asks, so one decode
// in the shared cache serves them all).
inline constexpr int decodeEdge = 64;

// Through the bounded decoder (bytes beyond its limits give none).
std::optional<AmbientCinemaPalette> extract(const std::optional<QByteArray>& bytes);
// From an image decoded already (the shared decode cache); a null image gives none.
std::optional<AmbientCinemaPalette> extract(const QImage& image);
std::optional<QByteArray> sampleRGBA(const std::optional<QByteArray>& bytes);
std::optional<QByteArray> sampleRGBA(const QImage& image);
WeightedRGB weightedAverage(const QByteArray& samples, SampleMode mode);
void toneMappedPrimary(double& red, double& green, double& blue);
AmbientCinemaPalette palette(const WeightedRGB& mean);
} // namespace AmbientCinemaPaletteExtractor

// How the ambient background is laid out: with two other sections (or media hidden), with one,
// or alone.
enum class AmbientCinemaPresentation { Strip,
                                       Duo,
                                       Hero };

namespace AmbientCinemaPresentationResolver {
AmbientCinemaPresentation presentation(const LiveVisibleSections& sections);
QString rawValue(AmbientCinemaPresentation presentation);
std::optional<AmbientCinemaPresentation> fromRawValue(const QString& raw);
} // namespace AmbientCinemaPresentationResolver

// The palette and the presentation the Live cards and the island's shell share.
struct AmbientCinemaContext {
    std::optional<AmbientCinemaPalette> palette;
    AmbientCinemaPresentation presentation = AmbientCinemaPresentation::Strip;

    bool isActive() const { return palette.has_value(); }
    bool usesHeroPresentation() const { return isActive() && presentation == AmbientCinemaPresentation::Hero; }

    // `decoded`: the cover's image when the caller has it decoded already (else the bytes are
    // decoded here, through the bounded decoder). `knownPalette`: the palette already taken from
    // that same image, used instead of extracting it again.
    static AmbientCinemaContext resolved(bool nowPlayingIntegrationEnabled, const std::optional<NowPlayingState>& state,
                                         const LiveVisibleSections& sections, const QImage* decoded = nullptr,
                                         const std::optional<AmbientCinemaPalette>& knownPalette = std::nullopt);

    bool operator==(const AmbientCinemaContext&) const = default;
};

// A one-colour 16 × 16 cover (220, 72, 28) as TIFF, for the regression fixtures; none (with one
// log line) when the TIFF writer is missing.
namespace RegressionLiveArtwork {
std::optional<QByteArray> sampleData();
}
