#pragma once

#include "DustParticle.h"

#include <QImage>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// A delete effect drawn by one item: a dark veil over the card fades while white specks drift
// apart, fade and blur. `progress` (0 to 1 over 0.34 s, linear) is driven by the view's frame
// animation; at 1 everything is transparent. Soft-edged specks stand in for a growing blur. The
// item takes no pointer input.
//
// This look is a clipboard card's: a veil of black at 0.3 and 26 specks of white at 0.68.
// TaskDeleteDustOverlay is the task detail's (a darker veil under a red edge, 34 specks).
//
// Nothing is painted per frame: the veil and the specks at each blur step are drawn once into two
// textures, and a frame only moves the specks and sets one opacity. Both the OpenGL and the
// software renderer draw these nodes directly.
class DustDeleteOverlay : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(int particleCount READ particleCount CONSTANT)

public:
    static constexpr double durationSeconds = 0.34;
    // The blur grows in this many steps (the speck sprites are drawn once per step).
    static constexpr int blurSteps = 8;

    // The opacities drawn at progress 0 (a frame scales them by 1 - progress) and the specks.
    struct Look {
        double veilOpacity = 0.3;
        double edgeOpacity = 0; // a red edge inside the veil's outline
        double speckOpacity = 0.68;
        QList<DustParticle> particles;
    };

    explicit DustDeleteOverlay(QQuickItem* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    int particleCount() const { return int(m_look.particles.size()); }
    const QList<DustParticle>& particles() const { return m_look.particles; }

    // The drawn values at the current progress.
    double scrimOpacity() const { return (1 - m_progress) * m_look.veilOpacity; }
    double edgeOpacity() const { return (1 - m_progress) * m_look.edgeOpacity; }
    double speckOpacity() const { return (1 - m_progress) * m_look.speckOpacity; }
    double speckBlur() const { return m_progress * 1.2; }
    Q_INVOKABLE QPointF speckCenter(int index) const;
    // The blur step drawn at the current progress (0 to blurSteps) and the speck's drawn square:
    // its diameter plus twice the blur of that step, around its centre.
    int speckBlurStep() const;
    QRectF speckRect(int index) const;
    // Progress for `elapsedSeconds` since the effect started.
    static double progressAt(double elapsedSeconds);

    // The two pictures, as drawn at progress 0: the veil (with its edge) at `size`, and the speck
    // sprites, one cell per diameter (2 to 5) and blur step.
    static QImage cardImage(const QSizeF& size, double cornerRadius, double devicePixelRatio, double veilOpacity = 0.36,
                            double edgeOpacity = 0.34);
    static QImage speckSprites(double speckOpacity = 0.66);
    static QRect speckSpriteCell(int diameter, int blurStep);

signals:
    void progressChanged();
    void cornerRadiusChanged();

protected:
    DustDeleteOverlay(Look look, double cornerRadius, QQuickItem* parent);

    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    Look m_look;
    double m_progress = 0;
    double m_cornerRadius = 10;
    bool m_cardDirty = true;
};
