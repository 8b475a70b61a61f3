#pragma once

#include "IslandPictureItem.h"

#include <QColor>
#include <QImage>
#include <QtQml/qqmlregistration.h>

// A soft glow (or shadow) around the item's rectangle: full `color` inside, fading to nothing
// `glowRadius` outside. `cornerRadius` is the glow's outer corner radius, so the rectangle's own
// corners are `cornerRadius - glowRadius`; `spread` (0 to 1) keeps that much of the way out at full
// strength.
//
// Painted once per size and look into a picture every window shares, drawn as one textured node:
// it looks the same under OpenGL and the software renderer, costs nothing while it rests, and
// needs no shader compiler at run time.
class IslandRectangularGlow : public IslandPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double glowRadius READ glowRadius WRITE setGlowRadius NOTIFY glowRadiusChanged)
    Q_PROPERTY(double spread READ spread WRITE setSpread NOTIFY spreadChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    struct Look {
        double glowRadius = 0;
        double spread = 0;
        double cornerRadius = 0;
        QColor color = Qt::white;
    };

    explicit IslandRectangularGlow(QQuickItem* parent = nullptr);

    double glowRadius() const { return m_look.glowRadius; }
    void setGlowRadius(double radius);
    double spread() const { return m_look.spread; }
    void setSpread(double spread);
    double cornerRadius() const { return m_look.cornerRadius; }
    void setCornerRadius(double radius);
    QColor color() const { return m_look.color; }
    void setColor(const QColor& color);

    // How far the glow reaches past the item's edges, in points (never negative).
    static double margin(const Look& look);
    // The picture of the glow around an item of `size` points: the item's rectangle grown by
    // margin() on every side, at `devicePixelRatio`. Painted on a miss, then served from the cache.
    static QImage picture(const Look& look, const QSizeF& size, double devicePixelRatio);
    // Pictures painted since the process started (cache misses), for tests.
    static int picturesPainted();

signals:
    // One signal each, so a binding of one on another (a corner radius that follows the glow
    // radius) is no loop.
    void glowRadiusChanged();
    void spreadChanged();
    void cornerRadiusChanged();
    void colorChanged();

protected:
    QImage pictureFor(const QSizeF& size, double devicePixelRatio) const override;
    double pictureMargin() const override;

private:
    bool setLookValue(double& field, double value);

    Look m_look;
};
