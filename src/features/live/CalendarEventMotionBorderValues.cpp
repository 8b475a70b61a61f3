/*
 * Computes the geometry and the timing of an animated tile outline as pure functions. A wall time
 * becomes elapsed seconds, and these become either a lap phase or a pulse value. The phase selects
 * a stretch of a rounded rectangle, which is split into eight pieces and walked to give a
 * polyline; the pulse sets opacities and blur of the stroke layers. Nothing is remembered between
 * calls, so equal inputs give equal frames.
 */
#include "CalendarEventMotionBorderValues.h"

#include <algorithm>
#include <array>
#include <cmath>

double CalendarEventMotionBorderValues::elapsed(const QDateTime& wall)
{
    return double(wall.toMSecsSinceEpoch()) / 1000.0 - double(referenceDateUnixSeconds);
}

// Maps 3.6 s to 0.5, half of a 7.2 s lap.
double CalendarEventMotionBorderValues::phase(double elapsed)
{
    double remainder = std::fmod(elapsed, lapSeconds);
    // fmod keeps the sign of its first argument, so times before the reference date need a lap
    // added: -1.8 s becomes 5.4 s, phase 0.75.
    if (remainder < 0)
        remainder += lapSeconds;
    return remainder / lapSeconds;
}

// Phase 0.5 gives one piece, 0.5 to 0.76; phase 0.9 ends at 1.16 and gives 0.9 to 1 and 0 to 0.16.
QList<QPair<double, double>> CalendarEventMotionBorderValues::segmentPieces(double phase)
{
    const double end = phase + segmentLength;
    // A tolerance keeps an end that only rounding pushed past 1 in one piece.
    constexpr double tolerance = 1e-9;
    if (end <= 1 + tolerance)
        return {{phase, std::min(end, 1.0)}};
    return {{phase, 1.0}, {0.0, end - 1}};
}

std::optional<std::array<CalendarEventMotionBorderValues::OutlinePiece, 8>>
CalendarEventMotionBorderValues::outlinePieces(const QSizeF& size, double cornerRadius, double inset)
{
    const double w = size.width() - 2 * inset;
    const double h = size.height() - 2 * inset;
    // Written as !(w > 0) instead of w <= 0 so that NaN is rejected as well.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return std::nullopt;
    // The radius shrinks with the inset to stay concentric with the tile's corner, and stops at
    // half the shorter side so that opposite corners cannot overlap. For 100 by 60 with radius 12
    // and inset 1, w is 98, h is 58 and r is 11.
    const double r = std::clamp(std::isfinite(cornerRadius) ? cornerRadius - inset : 0.0, 0.0, std::min(w, h) / 2);
    const double x0 = inset;
    const double y0 = inset;
    const double quarter = M_PI / 2 * r;
    // Each piece ends where the next begins, and straight runs alternate with corners.
    // outlinePolyline relies on both, and on index 1 being a corner. With y pointing down, growing
    // angles turn clockwise, and -M_PI / 2 points to the top.
    return std::array<OutlinePiece, 8>{{
        {false, {x0 + r, y0}, {x0 + w - r, y0}, {}, 0, 0, w - 2 * r},
        {true, {x0 + w - r, y0}, {x0 + w, y0 + r}, {x0 + w - r, y0 + r}, -M_PI / 2, r, quarter},
        {false, {x0 + w, y0 + r}, {x0 + w, y0 + h - r}, {}, 0, 0, h - 2 * r},
        {true, {x0 + w, y0 + h - r}, {x0 + w - r, y0 + h}, {x0 + w - r, y0 + h - r}, 0, r, quarter},
        {false, {x0 + w - r, y0 + h}, {x0 + r, y0 + h}, {}, 0, 0, w - 2 * r},
        {true, {x0 + r, y0 + h}, {x0, y0 + h - r}, {x0 + r, y0 + h - r}, M_PI / 2, r, quarter},
        {false, {x0, y0 + h - r}, {x0, y0 + r}, {}, 0, 0, h - 2 * r},
        {true, {x0, y0 + r}, {x0 + r, y0}, {x0 + r, y0 + r}, M_PI, r, quarter},
    }};
}

QPointF CalendarEventMotionBorderValues::OutlinePiece::pointAt(double along) const
{
    // A straight run of zero length, as when the radius takes up the whole side, returns its start
    // instead of dividing by zero.
    if (!arc) {
        const double t = length > 0 ? along / length : 0;
        return from + (to - from) * t;
    }
    const double a = angle + (radius > 0 ? along / radius : 0);
    return centre + QPointF(std::cos(a), std::sin(a)) * radius;
}

QList<QPointF> CalendarEventMotionBorderValues::outlinePolyline(const QSizeF& size, double cornerRadius, double inset, double from,
                                                                double length)
{
    const auto pieces = outlinePieces(size, cornerRadius, inset);
    if (!pieces || !std::isfinite(from) || !std::isfinite(length))
        return {};
    double total = 0;
    for (const OutlinePiece& piece : *pieces)
        total += piece.length;
    if (!(total > 0))
        return {};
    // Corners are sampled at most every 10 degrees.
    const double arcStep = pieces->at(1).radius * M_PI / 18;
    QList<QPointF> points;
    // Any finite start is brought into one lap: 1.25 and -0.75 both become 0.25.
    double start = std::fmod(from, 1.0);
    if (start < 0)
        start += 1;
    double along = start * total;
    double remaining = std::max(0.0, length) * total;
    size_t index = 0;
    // Find the piece the polyline starts in.
    while (index < pieces->size() && along >= pieces->at(index).length) {
        along -= pieces->at(index).length;
        ++index;
    }
    // Rounding can leave `along` at or past the end of the last piece; that point is the path's
    // start.
    if (index == pieces->size()) {
        index = 0;
        along = 0;
    }
    points.append(pieces->at(index).pointAt(along));
    // Walk on, piece by piece, across the path's start when it passes the end.
    for (int guard = 0; remaining > 1e-9 && guard < 32; ++guard) {
        const OutlinePiece& piece = pieces->at(index);
        const double left = piece.length - along;
        const double run = std::min(left, remaining);
        if (piece.arc && arcStep > 0) {
            // Samples are counted from where the walk enters the corner. After the first piece
            // `along` is 0, so a corner entered at its start always gets the same angles.
            for (double at = along + arcStep; at < along + run; at += arcStep)
                points.append(piece.pointAt(at));
        }
        // Pieces of zero length add no point, which avoids duplicates at square corners.
        if (run > 0)
            points.append(piece.pointAt(along + run));
        remaining -= run;
        along = 0;
        index = (index + 1) % pieces->size();
    }
    return points;
}

QList<QPointF> CalendarEventMotionBorderValues::segmentPolyline(const QSizeF& size, double cornerRadius, double inset, double phase)
{
    return outlinePolyline(size, cornerRadius, inset, phase, segmentLength);
}

// Shifts the sine into 0...1; one full pulse takes 2π / 2.4, about 2.6 s.
double CalendarEventMotionBorderValues::pulse(double elapsed)
{
    return std::sin(elapsed * pulseRate) * 0.5 + 0.5;
}

QList<CalendarEventMotionBorderValues::Stroke> CalendarEventMotionBorderValues::startingSoonLayers(double p)
{
    // From p = 0 to p = 1 the line's opacity goes from 0.42 to 0.64, and the glow's from 0.16 to
    // 0.34 while its blur widens from 4 to 7.
    return {{0.42 + 0.22 * p, 1.7, 0}, {0.16 + 0.18 * p, 6.7, 4 + 3 * p}, {0.12 + 0.08 * p, 0.7, 0}};
}
