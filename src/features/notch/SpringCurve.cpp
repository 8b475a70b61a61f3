/*
 * Evaluates in closed form a damped spring that starts at rest at 0 and is drawn towards 1.
 * Position, velocity and a bound on the distance from 1 each choose among three formulas, for
 * damping below, close to or above 1. The settling time is searched on the bound rather than the
 * position, because an underdamped spring can cross 1 many times.
 */
#include "SpringCurve.h"

#include <cmath>
#include <numbers>

namespace {
// Close to damping 1 the other two formulas divide by a root that tends to 0, so this band uses
// the critical formula.
constexpr double criticalBand = 1e-6;
}

bool SpringCurve::isAnimated() const
{
    return std::isfinite(response) && response > 0;
}

double SpringCurve::safeDamping() const
{
    if (std::isnan(dampingFraction))
        return 1.0;
    // A large finite value keeps zeta - root from becoming infinity minus infinity.
    if (std::isinf(dampingFraction))
        return dampingFraction > 0 ? 1e6 : 0.0;
    return std::max(dampingFraction, 0.0);
}

double SpringCurve::value(double t) const
{
    if (!(t > 0))
        return 0.0; // also NaN
    if (!isAnimated())
        return 1.0;
    // Handled apart because the sine and cosine of infinity are NaN; an undamped spring has no
    // limit, and 0 is returned for it.
    if (std::isinf(t))
        return safeDamping() > 0 ? 1.0 : 0.0;
    const double w0 = 2.0 * std::numbers::pi / response;
    const double zeta = safeDamping();
    if (zeta < 1.0 - criticalBand) {
        const double wd = w0 * std::sqrt(1.0 - zeta * zeta);
        const double decay = std::exp(-zeta * w0 * t);
        return 1.0 - decay * (std::cos(wd * t) + (zeta * w0 / wd) * std::sin(wd * t));
    }
    if (zeta <= 1.0 + criticalBand)
        return 1.0 - std::exp(-w0 * t) * (1.0 + w0 * t);
    const double root = std::sqrt(zeta * zeta - 1.0);
    const double r1 = -w0 * (zeta - root); // slow root
    const double r2 = -w0 * (zeta + root); // fast root
    return 1.0 + (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r1 - r2);
}

double SpringCurve::velocity(double t) const
{
    if (!(t > 0) || !isAnimated() || std::isinf(t))
        return 0.0;
    const double w0 = 2.0 * std::numbers::pi / response;
    const double zeta = safeDamping();
    if (zeta < 1.0 - criticalBand) {
        const double wd = w0 * std::sqrt(1.0 - zeta * zeta);
        return std::exp(-zeta * w0 * t) * (w0 * w0 / wd) * std::sin(wd * t);
    }
    if (zeta <= 1.0 + criticalBand)
        return w0 * w0 * t * std::exp(-w0 * t);
    const double root = std::sqrt(zeta * zeta - 1.0);
    const double r1 = -w0 * (zeta - root);
    const double r2 = -w0 * (zeta + root);
    return r1 * r2 * (std::exp(r1 * t) - std::exp(r2 * t)) / (r1 - r2);
}

// An upper bound of |value(t) - 1| that only decreases, so the settling time can be found by
// bisection whatever the damping regime.
double SpringCurve::envelope(double t) const
{
    const double w0 = 2.0 * std::numbers::pi / response;
    const double zeta = safeDamping();
    if (zeta < 1.0 - criticalBand) {
        // The cosine and sine terms combine into one wave of this amplitude: damping 0.6 gives 1 /
        // 0.8 = 1.25.
        const double amplitude = 1.0 / std::sqrt(1.0 - zeta * zeta);
        return amplitude * std::exp(-zeta * w0 * t);
    }
    if (zeta <= 1.0 + criticalBand)
        return std::exp(-w0 * t) * (1.0 + w0 * t);
    const double root = std::sqrt(zeta * zeta - 1.0);
    const double r1 = -w0 * (zeta - root);
    const double r2 = -w0 * (zeta + root);
    // Adding the magnitudes of both exponentials, instead of subtracting, gives a bound that
    // starts above 1 and only falls.
    return (std::abs(r2) * std::exp(r1 * t) + std::abs(r1) * std::exp(r2 * t)) / std::abs(r1 - r2);
}

double SpringCurve::settlingDuration(double tolerance) const
{
    if (!isAnimated())
        return 0.0;
    if (!(tolerance > 0) || !std::isfinite(tolerance))
        tolerance = 0.001;
    // The bound never rises, so if it is still too high here no earlier time would do. Without
    // damping it stays at 1, which ends here for tolerances below 1.
    if (envelope(maximumSettlingDuration) > tolerance)
        return maximumSettlingDuration;
    double low = 0.0;
    double high = maximumSettlingDuration;
    // Each halving keeps high at a time that meets the tolerance, so returning high never gives a
    // time that is too short.
    for (int i = 0; i < 64; ++i) {
        const double mid = (low + high) / 2.0;
        if (envelope(mid) > tolerance)
            low = mid;
        else
            high = mid;
    }
    return high;
}
