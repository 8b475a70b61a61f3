#pragma once

#include "TaskDeleteDustParticle.h"

#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The task detail's delete effect, drawn by one item: the card darkens under a red edge while 34
// white specks drift apart and fade. `progress` (0 to 1 over 0.34 s) is driven by the view's
// frame animation; at 1 everything is transparent. Soft-edged specks stand in for a growing blur.
// The item takes no pointer input.
class TaskDeleteDustOverlay : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(int particleCount READ particleCount CONSTANT)

public:
    static constexpr double durationSeconds = 0.34;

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
    // Progress for `elapsedSeconds` since the effect started.
    static double progressAt(double elapsedSeconds);

    void paint(QPainter* painter) override;

signals:
    void progressChanged();
    void cornerRadiusChanged();

private:
    QList<TaskDeleteDustParticle> m_particles;
    double m_progress = 0;
    double m_cornerRadius = 16;
};
