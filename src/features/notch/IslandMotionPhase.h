#pragma once

#include <QMetaType>
#include <QString>
#include <array>
#include <optional>

// Which stage of the shell's motion the views draw.
//  Seed: resting shape (every collapse, the teaser). Bloom: a presentation started, growth runs.
//  Settle: used by the compact pills only. Expanded: growth finished. ContentExit: understood by
//  the geometry but set by no operation. Contract: an animated dismissal runs. FadeOut: just before
//  the dismissed window is hidden.
enum class IslandMotionPhase { Seed,
                               Bloom,
                               Settle,
                               Expanded,
                               ContentExit,
                               Contract,
                               FadeOut };

struct IslandMotionPhases {
    static constexpr std::array<IslandMotionPhase, 7> all{
        IslandMotionPhase::Seed, IslandMotionPhase::Bloom, IslandMotionPhase::Settle,
        IslandMotionPhase::Expanded, IslandMotionPhase::ContentExit, IslandMotionPhase::Contract,
        IslandMotionPhase::FadeOut};

    static QString name(IslandMotionPhase phase);
    // "none" for an absent phase.
    static QString name(std::optional<IslandMotionPhase> phase);
};

Q_DECLARE_METATYPE(IslandMotionPhase)
