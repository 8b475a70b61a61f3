#pragma once

#include "ClipboardItemCardState.h"
#include "features/clipboard/store/ClipboardCardMetrics.h"
#include "features/clipboard/store/ClipboardCardPresentation.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// What a card's media preview (its picture, text or code) is drawn from. Two values are equal
// when the metrics, Reduce Motion, the reveal progress, the identities of the shown and the
// outgoing picture, the clip's id, the footer, the coloured code, the accent and the thumbnail's
// generation are; scrolling, the rest of the clip, the presentation's own picture and the source
// icon take no part. Pictures are compared by identity (QImage::cacheKey), never by pixels.
struct ClipboardCardMediaPreviewValue {
    ClipboardCardPresentation presentation;
    ClipboardCardMetrics metrics;
    bool isScrolling = false;
    bool reduceMotion = false;
    QImage stableThumbnail;
    QImage previousThumbnail;
    double revealProgress = 1;

    bool operator==(const ClipboardCardMediaPreviewValue& other) const;
};

// A card's media preview value, made from the card's state and its inputs: `revision` grows only
// when the value changes under the equality above, so hover, selection, the spotlight and the
// overlays never rebuild a preview.
class ClipboardCardMediaPreviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ClipboardItemCardState* cardState READ cardState WRITE setCardState NOTIFY cardStateChanged)
    Q_PROPERTY(ClipboardCardMetrics metrics READ metrics WRITE setMetrics NOTIFY metricsChanged)
    Q_PROPERTY(bool isScrolling READ isScrolling WRITE setIsScrolling NOTIFY isScrollingChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(int revision READ revision NOTIFY previewChanged)

public:
    explicit ClipboardCardMediaPreviewModel(QObject* parent = nullptr);

    ClipboardItemCardState* cardState() const { return m_cardState; }
    void setCardState(ClipboardItemCardState* state);
    ClipboardCardMetrics metrics() const { return m_metrics; }
    void setMetrics(const ClipboardCardMetrics& metrics);
    bool isScrolling() const { return m_isScrolling; }
    void setIsScrolling(bool scrolling);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    int revision() const { return m_revision; }
    const ClipboardCardMediaPreviewValue& value() const { return m_value; }

    // Takes `value`; previewChanged (and a new revision) only when it differs from the last one.
    void setValue(const ClipboardCardMediaPreviewValue& value);

signals:
    void cardStateChanged();
    void metricsChanged();
    void isScrollingChanged();
    void reduceMotionChanged();
    void previewChanged();

private:
    void refresh();

    QPointer<ClipboardItemCardState> m_cardState;
    ClipboardCardMetrics m_metrics;
    bool m_isScrolling = false;
    bool m_reduceMotion = false;
    ClipboardCardMediaPreviewValue m_value;
    bool m_hasValue = false;
    int m_revision = 0;
};
