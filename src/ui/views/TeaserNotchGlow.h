#pragma once

#include <QElapsedTimer>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The softly pulsing halo around the teaser shell of a screen without a notch. The item covers
// the shell plus `margin` on every side (the outline reaches 12 pt above the shell). It repaints
// at most 30 times a second, only while it is visible in a window; a removed or hidden glow costs
// nothing. `time` ≥ 0 freezes the pulse at that clock time (for previews).
class TeaserNotchGlow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
    Q_PROPERTY(double intensity READ intensity WRITE setIntensity NOTIFY changed)
    Q_PROPERTY(double margin READ margin WRITE setMargin NOTIFY changed)
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY changed)
    Q_PROPERTY(bool isPulsing READ isPulsing NOTIFY pulsingChanged)

public:
    explicit TeaserNotchGlow(QQuickItem* parent = nullptr);

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double value);
    double intensity() const { return m_intensity; }
    void setIntensity(double value);
    double margin() const { return m_margin; }
    void setMargin(double value);
    double time() const { return m_time; }
    void setTime(double value);
    bool isPulsing() const { return m_timer.isActive(); }

    void paint(QPainter* painter) override;

signals:
    void changed();
    void pulsingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void updateTimer();
    double currentPulse() const;

    double m_cornerRadius = 12;
    double m_intensity = 1;
    double m_margin = 24;
    double m_time = -1;
    QTimer m_timer;
};
