#include "CalendarEventMotionBorderValues.h"

#include <algorithm>
#include <array>
#include <cmath>

double CalendarEventMotionBorderValues::elapsed(const QDateTime& wall)
{
    return double(wall.toMSecsSinceEpoch()) / 1000.0 - double(referenceDateUnixSeconds);
}

double CalendarEventMotionBorderValues::phase(double elapsed)
{
    double remainder = std::fmod(elapsed, lapSeconds);
    if (remainder < 0)
        remainder += lapSeconds;
    return remainder / lapSeconds;
}

QList<QPair<double, double>> CalendarEventMotionBorderValues::segmentPieces(double phase)
{
    const double end = phase + segmentLength;
    // A tolerance keeps an end that only rounding pushed past 1 in one piece.
    constexpr double tolerance = 1e-9;
    if (end <= 1 + tolerance)
        return {{phase, std::min(end, 1.0)}};
    return {{phase, 1.0}, {0.0, end - 1}};
}

QList<QPointF> CalendarEventMotionBorderValues::segmentPolyline(const QSizeF& size, double cornerRadius, double inset, double phase)
{
    const double w = size.width() - 2 * inset;
    const double h = size.height() - 2 * inset;
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(phase))
        return {};
    const double r = std::clamp(std::isfinite(cornerRadius) ? cornerRadius - inset : 0.0, 0.0, std::min(w, h) / 2);
    const double x0 = inset;
    const double y0 = inset;
    // The eight pieces clockwise from the top edge's left end: a straight run (centre unused) or a
    // quarter circle around `centre` from `angle` (radians, y downwards) on.
    struct Piece {
        bool arc;
        QPointF from;
        QPointF to;
        QPointF centre;
        double angle;
        double length;
    };
    const double quarter = M_PI / 2 * r;
    const std::array<Piece, 8> pieces{{
        {false, {x0 + r, y0}, {x0 + w - r, y0}, {}, 0, w - 2 * r},
        {true, {}, {}, {x0 + w - r, y0 + r}, -M_PI / 2, quarter},
        {false, {x0 + w, y0 + r}, {x0 + w, y0 + h - r}, {}, 0, h - 2 * r},
        {true, {}, {}, {x0 + w - r, y0 + h - r}, 0, quarter},
        {false, {x0 + w - r, y0 + h}, {x0 + r, y0 + h}, {}, 0, w - 2 * r},
        {true, {}, {}, {x0 + r, y0 + h - r}, M_PI / 2, quarter},
        {false, {x0, y0 + h - r}, {x0, y0 + r}, {}, 0, h - 2 * r},
        {true, {}, {}, {x0 + r, y0 + r}, M_PI, quarter},
    }};
    double total = 0;
    for (const Piece& piece : pieces)
        total += piece.length;
    if (!(total > 0))
        return {};
    const auto pointIn = [&](const Piece& piece, double along) {
        if (!piece.arc) {
            const double t = piece.length > 0 ? along / piece.length : 0;
            return piece.from + (piece.to - piece.from) * t;
        }
        const double angle = piece.angle + (r > 0 ? along / r : 0);
        return piece.centre + QPointF(std::cos(angle), std::sin(angle)) * r;
    };
    // Corners are sampled at most every 10 degrees.
    const double arcStep = r * M_PI / 18;
    QList<QPointF> points;
    double start = std::fmod(phase, 1.0);
    if (start < 0)
        start += 1;
    double from = start * total;
    double remaining = segmentLength * total;
    size_t index = 0;
    // Find the piece the segment starts in.
    while (index < pieces.size() && from >= pieces[index].length) {
        from -= pieces[index].length;
        ++index;
    }
    if (index == pieces.size()) {
        index = 0;
        from = 0;
    }
    points.append(pointIn(pieces[index], from));
    // Walk on, piece by piece, across the path's start when the segment passes its end.
    for (int guard = 0; remaining > 1e-9 && guard < 32; ++guard) {
        const Piece& piece = pieces[index];
        const double left = piece.length - from;
        const double run = std::min(left, remaining);
        if (piece.arc && arcStep > 0) {
            for (double along = from + arcStep; along < from + run; along += arcStep)
                points.append(pointIn(piece, along));
        }
        if (run > 0)
            points.append(pointIn(piece, from + run));
        remaining -= run;
        from = 0;
        index = (index + 1) % pieces.size();
    }
    return points;
}

double CalendarEventMotionBorderValues::pulse(double elapsed)
{
    return std::sin(elapsed * pulseRate) * 0.5 + 0.5;
}

QList<CalendarEventMotionBorderValues::Stroke> CalendarEventMotionBorderValues::startingSoonLayers(double p)
{
    return {{0.42 + 0.22 * p, 1.7, 0}, {0.16 + 0.18 * p, 6.7, 4 + 3 * p}, {0.12 + 0.08 * p, 0.7, 0}};
}
