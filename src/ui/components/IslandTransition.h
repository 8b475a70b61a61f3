#pragma once

#include <QMetaType>
#include <QObject>

// One half of a view transition: where the view comes from when it is inserted, or goes to when
// it is removed. Offsets are in points (positive y is downwards); the scale is taken about
// `anchorX`/`anchorY` (0…1 of the view's size).
struct IslandTransitionStep {
    Q_GADGET
    Q_PROPERTY(double offsetX MEMBER offsetX)
    Q_PROPERTY(double offsetY MEMBER offsetY)
    Q_PROPERTY(double scale MEMBER scale)
    Q_PROPERTY(double anchorX MEMBER anchorX)
    Q_PROPERTY(double anchorY MEMBER anchorY)
    Q_PROPERTY(bool fades MEMBER fades)

public:
    double offsetX = 0;
    double offsetY = 0;
    double scale = 1;
    double anchorX = 0.5;
    double anchorY = 0.5;
    bool fades = false;

    bool operator==(const IslandTransitionStep&) const = default;
};

// How a view enters and leaves. The identity transition moves nothing and does not fade.
struct IslandTransition {
    Q_GADGET
    Q_PROPERTY(bool isIdentity READ isIdentity)
    Q_PROPERTY(IslandTransitionStep insertion MEMBER insertion)
    Q_PROPERTY(IslandTransitionStep removal MEMBER removal)

public:
    IslandTransitionStep insertion;
    IslandTransitionStep removal;

    bool isIdentity() const { return insertion == IslandTransitionStep{} && removal == IslandTransitionStep{}; }

    static IslandTransition identity() { return {}; }
    static IslandTransition fade();
    // Offset + fade, the same for insertion and removal.
    static IslandTransition move(double offsetX, double offsetY);
    static IslandTransition asymmetric(IslandTransitionStep insertion, IslandTransitionStep removal)
    {
        return {insertion, removal};
    }
    static IslandTransitionStep fadeStep(double offsetX = 0, double offsetY = 0, double scale = 1,
                                         double anchorX = 0.5, double anchorY = 0.5)
    {
        return {offsetX, offsetY, scale, anchorX, anchorY, true};
    }

    bool operator==(const IslandTransition&) const = default;
};

Q_DECLARE_METATYPE(IslandTransitionStep)
Q_DECLARE_METATYPE(IslandTransition)
