#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>

// A rectangle in global screen coordinates with the origin at the bottom-left of the primary
// screen and y growing upwards. Geometry, hover and fullscreen code all work in this space so the
// island's numbers read the same as in its design; ScreenCoordinates converts to Qt/X11's
// top-left space at the platform boundary. Qt's QRectF names (top/bottom) would read upside down
// here, hence this small type with min/max names.
struct ScreenRect {
    Q_GADGET
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(double height MEMBER height)

public:
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static ScreenRect fromOriginSize(QPointF origin, QSizeF size)
    {
        return {origin.x(), origin.y(), size.width(), size.height()};
    }

    double minX() const { return width >= 0 ? x : x + width; }
    double maxX() const { return width >= 0 ? x + width : x; }
    double minY() const { return height >= 0 ? y : y + height; }
    double maxY() const { return height >= 0 ? y + height : y; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    QSizeF size() const { return {width, height}; }
    bool isEmpty() const { return !(width != 0 && height != 0); }

    // minX ≤ x < maxX and minY ≤ y < maxY (a point on the far edges is outside).
    bool contains(QPointF point) const;
    // Shrunk by dx on the left and right and dy at the bottom and top; negative values grow it.
    ScreenRect insetBy(double dx, double dy) const;
    // The overlap; none when the rectangles do not overlap (touching edges give an empty rect).
    std::optional<ScreenRect> intersected(const ScreenRect& other) const;
    ScreenRect united(const ScreenRect& other) const;
    // "{{x, y}, {w, h}}": stable text used to notice that the screens changed.
    QString toString() const;

    bool operator==(const ScreenRect&) const = default;
};

Q_DECLARE_METATYPE(ScreenRect)
