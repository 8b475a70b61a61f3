#pragma once

#include "IslandGlassSurfaceAppearance.h"
#include "IslandPictureItem.h"

#include <QColor>
#include <QImage>
#include <QtQml/qqmlregistration.h>

// The layered glass background of island cards, strips, chips and panels. Placed behind its
// owner's content at the owner's size; the owner animates the flags, the surface itself never
// animates.
//
// Every layer (the accent glow under the card, the base, elevated and graphite fills inside the
// continuous-corner outline, the accent wash, the two corner glows, the darkening towards the
// bottom, the gradient border and the two edge lines) is painted once into one picture per
// size and look, kept in a cache the surfaces of every window share: six pills of one size and
// state are one picture, and a surface shown again costs no painting. A surface is one textured
// node; showing it builds no shapes, paths or shader effects.
//
// The black drop shadow of the look is not drawn: every glass surface sits on the island's
// near-black shell, where it cannot be seen.
class IslandGlassSurface : public IslandPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY lookChanged)
    Q_PROPERTY(bool isHovered READ isHovered WRITE setIsHovered NOTIFY lookChanged)
    Q_PROPERTY(bool isProminent READ isProminent WRITE setIsProminent NOTIFY lookChanged)
    Q_PROPERTY(bool isSelected READ isSelected WRITE setIsSelected NOTIFY lookChanged)
    Q_PROPERTY(bool showsGlow READ showsGlow WRITE setShowsGlow NOTIFY lookChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY lookChanged)
    // "standard", "jewel" or "clipboard".
    Q_PROPERTY(QString chromeStyle READ chromeStyle WRITE setChromeStyle NOTIFY lookChanged)
    Q_PROPERTY(bool usesOverlaySelectionRing READ usesOverlaySelectionRing WRITE setUsesOverlaySelectionRing NOTIFY lookChanged)
    Q_PROPERTY(bool fadesEdgeStroke READ fadesEdgeStroke WRITE setFadesEdgeStroke NOTIFY lookChanged)

public:
    // What one picture depends on.
    struct Look {
        IslandGlassSurfaceAppearance::Flags flags;
        double cornerRadius = 18;
        bool fadesEdgeStroke = false;
    };

    explicit IslandGlassSurface(QQuickItem* parent = nullptr);

    QColor accent() const { return m_look.flags.accent; }
    void setAccent(const QColor& accent);
    bool isHovered() const { return m_look.flags.isHovered; }
    void setIsHovered(bool on);
    bool isProminent() const { return m_look.flags.isProminent; }
    void setIsProminent(bool on);
    bool isSelected() const { return m_look.flags.isSelected; }
    void setIsSelected(bool on);
    bool showsGlow() const { return m_look.flags.showsGlow; }
    void setShowsGlow(bool on);
    double cornerRadius() const { return m_look.cornerRadius; }
    void setCornerRadius(double radius);
    QString chromeStyle() const;
    void setChromeStyle(const QString& style);
    bool usesOverlaySelectionRing() const { return m_look.flags.usesOverlaySelectionRing; }
    void setUsesOverlaySelectionRing(bool on);
    bool fadesEdgeStroke() const { return m_look.fadesEdgeStroke; }
    void setFadesEdgeStroke(bool on);

    // How far the accent glow reaches past the item's edges, in points (the picture's margin).
    static double glowMargin(const IslandGlassSurfaceAppearance& appearance);
    // The picture of a surface of `size` points: the item's rectangle grown by glowMargin on
    // every side, at `devicePixelRatio`. Painted on a miss, then served from the shared cache.
    static QImage picture(const Look& look, const QSizeF& size, double devicePixelRatio);
    // Starts painting that picture on a painter thread unless it is cached or being painted
    // already; picture() then finds it in the cache. A surface made while the island is closed,
    // or a card made as the strip fills, thus costs its first frame no painting.
    static void prepare(const Look& look, const QSizeF& size, double devicePixelRatio);
    // Pictures painted since the process started (cache misses), for tests.
    static int picturesPainted();

signals:
    void lookChanged();

protected:
    QImage pictureFor(const QSizeF& size, double devicePixelRatio) const override;
    void preparePicture(const QSizeF& size, double devicePixelRatio) const override;
    double pictureMargin() const override;

private:
    template<typename T>
    void setLookValue(T& field, const T& value);

    Look m_look;
};
