#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QSizeF>
#include <array>
#include <optional>

// The numbers of an event tile's animated outline. "current": a bright segment a quarter of the
// outline long laps it every 7.2 s over a steady stroke and glow. "startingSoon": the whole
// outline pulses (sin(elapsed * 2.4)). Both follow the wall clock, not the moment the outline
// appeared, so two outlines always agree.
struct CalendarEventMotionBorderValues {
    static constexpr double lapSeconds = 7.2;
    static constexpr double segmentLength = 0.26;
    static constexpr double pulseRate = 2.4;
    // Seconds from 2001-01-01 00:00:00 UTC (the outline's reference date) to 1970-01-01.
    static constexpr qint64 referenceDateUnixSeconds = 978307200;

    struct Stroke {
        double opacity = 0;
        double lineWidth = 0;
        double blurRadius = 0;
        bool operator==(const Stroke&) const = default;
    };

    static double elapsed(const QDateTime& wall);
    static double phase(double elapsed);
    // The segment from `phase` to `phase + segmentLength` as pieces of the path (fractions of its
    // length): one piece, or two that meet at the path's start when it passes the end.
    static QList<QPair<double, double>> segmentPieces(double phase);
    // The moving segment as one polyline of points on the tile's rounded rectangle (`size`, corner
    // `cornerRadius`), inset by `inset`: the path starts at the left end of the top edge and runs
    // clockwise; the segment runs from `phase` for `segmentLength` of the path, across its start
    // when it passes the end (the two pieces of segmentPieces joined). Straight runs give their
    // ends only; corners are sampled every few degrees, so a stroke with round joins follows them.
    // Empty for a size with nothing left inside the inset.
    static QList<QPointF> segmentPolyline(const QSizeF& size, double cornerRadius, double inset, double phase);

    // One of the outline's eight pieces, clockwise from the top edge's left end: a straight run
    // from `from` to `to`, or a quarter circle of `radius` around `centre` from `angle` (radians,
    // y downwards) on, from `from` to `to`.
    struct OutlinePiece {
        bool arc = false;
        QPointF from;
        QPointF to;
        QPointF centre;
        double angle = 0;
        double radius = 0;
        double length = 0;
        // The point `along` the piece from its start.
        QPointF pointAt(double along) const;
    };
    // The pieces of the outline segmentPolyline follows; nothing for a size with nothing left
    // inside the inset.
    static std::optional<std::array<OutlinePiece, 8>> outlinePieces(const QSizeF& size, double cornerRadius, double inset);
    // The outline from `from` for `length` (fractions of its length), sampled as segmentPolyline
    // samples it: a corner the polyline enters at its start is sampled at the same angles
    // whatever the polyline's start, so two polylines over it give the same points there.
    static QList<QPointF> outlinePolyline(const QSizeF& size, double cornerRadius, double inset, double from, double length);
    static double pulse(double elapsed);
    // The three layers of "startingSoon" for a pulse value in 0...1: accent line, blurred accent
    // glow, white hairline.
    static QList<Stroke> startingSoonLayers(double pulse);
};
