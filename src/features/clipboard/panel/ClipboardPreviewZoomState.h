#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

// The zoom and pan of the preview overlay's image. The view draws the image fitted into
// `viewportSize`, scaled by `displayScale` about its centre and moved by `offset`; this object
// holds the state and applies the gestures (pinch, drag, double click, wheel, reset chip) by the
// zoom policy's arithmetic. Every scale it keeps has been clamped to 1...4 and every offset to the
// pan range of the effective scale, the image and the viewport.
//
// A forced scale (the regression channel's, above 0) shows the image at that scale and makes
// every interactive input do nothing; clearing it keeps the last forced scale as the interactive
// one. `animation` tells the view how the last change should move: "zoomIn", "reset" or "none"
// (always "none" under Reduce Motion).
class ClipboardPreviewZoomState : public QObject {
    Q_OBJECT
    // Inputs.
    Q_PROPERTY(bool allowsZoom READ allowsZoom WRITE setAllowsZoom NOTIFY allowsZoomChanged)
    Q_PROPERTY(double forcedZoomScale READ forcedZoomScale WRITE setForcedZoomScale NOTIFY forcedZoomScaleChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QSizeF imageSize READ imageSize WRITE setImageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(QSizeF viewportSize READ viewportSize WRITE setViewportSize NOTIFY viewportSizeChanged)
    // The clip shown, by its id as text: a new one returns to rest without animation.
    Q_PROPERTY(QString itemKey READ itemKey WRITE setItemKey NOTIFY itemKeyChanged)
    // State.
    Q_PROPERTY(double zoomScale READ zoomScale NOTIFY zoomChanged)
    Q_PROPERTY(double zoomBaseScale READ zoomBaseScale NOTIFY zoomChanged)
    Q_PROPERTY(QPointF offset READ offset NOTIFY zoomChanged)
    Q_PROPERTY(QPointF baseOffset READ baseOffset NOTIFY zoomChanged)
    // Derived.
    Q_PROPERTY(double displayScale READ displayScale NOTIFY zoomChanged)
    Q_PROPERTY(QSizeF fittedSize READ fittedSize NOTIFY zoomChanged)
    Q_PROPERTY(bool isZoomed READ isZoomed NOTIFY zoomChanged)
    Q_PROPERTY(bool showsResetChip READ showsResetChip NOTIFY zoomChanged)
    // Wheel events over the image are taken as pans.
    Q_PROPERTY(bool takesWheel READ takesWheel NOTIFY zoomChanged)
    Q_PROPERTY(bool isInteractive READ isInteractive NOTIFY zoomChanged)
    Q_PROPERTY(QString animation READ animation NOTIFY zoomChanged)
    Q_PROPERTY(QString toolTipText READ toolTipText NOTIFY allowsZoomChanged)

public:
    explicit ClipboardPreviewZoomState(QObject* parent = nullptr);

    bool allowsZoom() const { return m_allowsZoom; }
    void setAllowsZoom(bool value);
    double forcedZoomScale() const { return m_forcedZoomScale; }
    void setForcedZoomScale(double value);
    bool hasForcedZoomScale() const { return m_forcedZoomScale > 0; }
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool value);
    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(const QSizeF& size);
    QSizeF viewportSize() const { return m_viewportSize; }
    // A new viewport re-clamps the offset at once.
    void setViewportSize(const QSizeF& size);
    QString itemKey() const { return m_itemKey; }
    void setItemKey(const QString& key);

    double zoomScale() const { return m_zoomScale; }
    double zoomBaseScale() const { return m_zoomBaseScale; }
    QPointF offset() const { return m_offset; }
    QPointF baseOffset() const { return m_baseOffset; }
    double effectiveScale() const { return hasForcedZoomScale() ? m_forcedZoomScale : m_zoomScale; }
    double displayScale() const;
    QSizeF fittedSize() const;
    bool isZoomed() const;
    bool showsResetChip() const { return m_allowsZoom && !m_imageSize.isEmpty() && isZoomed(); }
    bool takesWheel() const;
    bool isInteractive() const { return m_allowsZoom && !hasForcedZoomScale(); }
    QString animation() const { return m_animation; }
    QString toolTipText() const;

    // Back to rest (scale 1, no offset), with the reset animation when `animated`.
    Q_INVOKABLE void resetZoom(bool animated);
    // Above 1.05: reset; otherwise zoom to 2.2 about the image's centre.
    Q_INVOKABLE void toggleDoubleTapZoom();
    // A pinch; `magnification` is relative to the pinch's start.
    Q_INVOKABLE void pinchChanged(double magnification);
    Q_INVOKABLE void pinchEnded();
    // A drag; `translation` since the drag began. It pans only while zoomed.
    Q_INVOKABLE void dragChanged(const QPointF& translation);
    Q_INVOKABLE void dragEnded();
    // Pans by `delta` while zoomed; true when the pan was applied (the event is taken).
    Q_INVOKABLE bool applyScrollPan(const QPointF& delta);
    // A wheel event over the image: taken (true) only while the wheel pans.
    Q_INVOKABLE bool applyWheel(const QPointF& pixelDelta, const QPointF& angleDelta);
    void applyForcedZoom(double scale);
    void clampCurrentOffset();
    QPointF clamped(const QPointF& offset) const;

signals:
    void allowsZoomChanged();
    void forcedZoomScaleChanged();
    void reduceMotionChanged();
    void imageSizeChanged();
    void viewportSizeChanged();
    void itemKeyChanged();
    void zoomChanged();

private:
    void set(double scale, double baseScale, const QPointF& offset, const QPointF& baseOffset, const QString& animation);

    bool m_allowsZoom = false;
    double m_forcedZoomScale = 0;
    bool m_reduceMotion = false;
    QSizeF m_imageSize;
    QSizeF m_viewportSize;
    QString m_itemKey;
    double m_zoomScale = 1;
    double m_zoomBaseScale = 1;
    QPointF m_offset;
    QPointF m_baseOffset;
    QString m_animation = QStringLiteral("none");
};
