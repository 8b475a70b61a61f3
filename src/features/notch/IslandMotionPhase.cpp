/*
 * Gives each motion phase a fixed text name; the optional overload hands a present phase to the
 * plain one.
 */
#include "IslandMotionPhase.h"

QString IslandMotionPhases::name(IslandMotionPhase phase)
{
    // Without a default label, compilers can warn about a phase added without a name.
    switch (phase) {
    case IslandMotionPhase::Seed:
        return QStringLiteral("seed");
    case IslandMotionPhase::Bloom:
        return QStringLiteral("bloom");
    case IslandMotionPhase::Settle:
        return QStringLiteral("settle");
    case IslandMotionPhase::Expanded:
        return QStringLiteral("expanded");
    case IslandMotionPhase::ContentExit:
        return QStringLiteral("contentExit");
    case IslandMotionPhase::Contract:
        return QStringLiteral("contract");
    case IslandMotionPhase::FadeOut:
        return QStringLiteral("fadeOut");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("seed");
}

QString IslandMotionPhases::name(std::optional<IslandMotionPhase> phase)
{
    return phase ? name(*phase) : QStringLiteral("none");
}
