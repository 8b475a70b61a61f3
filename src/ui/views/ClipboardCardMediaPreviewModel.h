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
    // What the preview draws, worked out when the value changes (never on hover or selection):
    // the body by the clip's kind ("text", "code", "link", "media" or "symbol"), the text of a
    // text, code or link body, and how a picture sits in the card.
    Q_PROPERTY(QString body READ body NOTIFY previewChanged)
    Q_PROPERTY(QString text READ text NOTIFY previewChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY previewChanged)
    Q_PROPERTY(bool fillsImage READ fillsImage NOTIFY previewChanged)
    Q_PROPERTY(double imageInset READ imageInset NOTIFY previewChanged)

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
    QString body() const { return m_body; }
    QString text() const { return m_text; }
    // The picture the preview shows: the card's settled one, else the presentation's own.
    QImage image() const;
    bool hasImage() const { return !image().isNull(); }
    bool fillsImage() const { return m_fillsImage; }
    double imageInset() const { return m_imageInset; }

    // The body a clip's preview draws: code (its coloured runs, drawn plain in the code font until
    // they come), text, a link, a picture or file (its picture or the pending backdrop) or the
    // unknown clip's symbol.
    static QString bodyFor(const ClipboardCardPresentation& presentation);
    // How many characters of a clip's text a card's text body is given at most.
    static constexpr qsizetype textLimit = 800;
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
    void derive();

    QPointer<ClipboardItemCardState> m_cardState;
    ClipboardCardMetrics m_metrics;
    bool m_isScrolling = false;
    bool m_reduceMotion = false;
    ClipboardCardMediaPreviewValue m_value;
    bool m_hasValue = false;
    int m_revision = 0;
    QString m_body;
    QString m_text;
    bool m_fillsImage = false;
    double m_imageInset = 0;
};
