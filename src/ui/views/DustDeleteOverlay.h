#pragma once

#include "TaskDeleteDustParticle.h"

#include <QImage>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// The task detail's delete effect, drawn by one item: the card darkens under a red edge while 34
// white specks drift apart and fade. `progress` (0 to 1 over 0.34 s) is driven by the view's
// frame animation; at 1 everything is transparent. Soft-edged specks stand in for a growing blur.
// The item takes no pointer input.
//
// Nothing is painted per frame: the darkened card with its edge and the specks at each blur step
// are drawn once into two textures, and a frame only moves the specks and sets one opacity. Both
// the OpenGL and the software renderer draw these nodes directly.
class TaskDeleteDustOverlay : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(int particleCount READ particleCount CONSTANT)

public:
    static constexpr double durationSeconds = 0.34;
    // The blur grows in this many steps (the speck sprites are drawn once per step).
    static constexpr int blurSteps = 8;

    explicit TaskDeleteDustOverlay(QQuickItem* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    int particleCount() const { return int(m_particles.size()); }
    const QList<TaskDeleteDustParticle>& particles() const { return m_particles; }

    // The drawn values at the current progress.
    double scrimOpacity() const { return (1 - m_progress) * 0.36; }
    double edgeOpacity() const { return (1 - m_progress) * 0.34; }
    double speckOpacity() const { return (1 - m_progress) * 0.66; }
    double speckBlur() const { return m_progress * 1.2; }
    Q_INVOKABLE QPointF speckCenter(int index) const;
    // The blur step drawn at the current progress (0 to blurSteps) and the speck's drawn square:
    // its diameter plus twice the blur of that step, around its centre.
    int speckBlurStep() const;
    QRectF speckRect(int index) const;
    // Progress for `elapsedSeconds` since the effect started.
    static double progressAt(double elapsedSeconds);

    // The two pictures, as drawn at progress 0 (a frame scales them by 1 - progress): the
    // darkened card with its red edge at `size`, and the speck sprites, one cell per diameter
    // (2 to 5) and blur step.
    static QImage cardImage(const QSizeF& size, double cornerRadius, double devicePixelRatio);
    static QImage speckSprites();
    static QRect speckSpriteCell(int diameter, int blurStep);

signals:
    void progressChanged();
    void cornerRadiusChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    QList<TaskDeleteDustParticle> m_particles;
    double m_progress = 0;
    double m_cornerRadius = 16;
    bool m_cardDirty = true;
};
