/*
 * Gathers a card's presentation, settled picture, metrics and motion settings into one value and
 * works out from it what the preview draws. The setters and the card state's signals lead to
 * refresh, which builds the value and passes it to setValue. There it is compared with the last
 * one, and only a differing value goes on to derive, a new revision and previewChanged.
 */
#include "ClipboardCardMediaPreviewModel.h"

#include "ClipboardItemCardState.h"
#include "features/clipboard/store/ClipboardCardImageRenderer.h"

bool ClipboardCardMediaPreviewValue::operator==(const ClipboardCardMediaPreviewValue& other) const
{
    const ClipboardCardPresentation& a = presentation;
    const ClipboardCardPresentation& b = other.presentation;
    // What is left out of this comparison cannot cause previewChanged by itself, so a field that
    // should refresh the preview has to be compared here.
    return metrics == other.metrics && reduceMotion == other.reduceMotion && revealProgress == other.revealProgress
           && ClipboardCardPresentation::imageIdentity(stableThumbnail) == ClipboardCardPresentation::imageIdentity(other.stableThumbnail)
           && ClipboardCardPresentation::imageIdentity(previousThumbnail) == ClipboardCardPresentation::imageIdentity(other.previousThumbnail)
           && a.item.id == b.item.id && a.footer == b.footer && a.highlightedCode == b.highlightedCode && a.previewAccent == b.previewAccent
           && a.thumbnailGeneration == b.thumbnailGeneration;
}

ClipboardCardMediaPreviewModel::ClipboardCardMediaPreviewModel(QObject* parent)
    : QObject(parent)
{
}

void ClipboardCardMediaPreviewModel::setCardState(ClipboardItemCardState* state)
{
    if (m_cardState == state)
        return;
    if (m_cardState)
        disconnect(m_cardState, nullptr, this, nullptr);
    m_cardState = state;
    if (state) {
        connect(state, &ClipboardItemCardState::presentationChanged, this, &ClipboardCardMediaPreviewModel::refresh);
        connect(state, &ClipboardItemCardState::stableThumbnailChanged, this, &ClipboardCardMediaPreviewModel::refresh);
    }
    emit cardStateChanged();
    refresh();
}

void ClipboardCardMediaPreviewModel::setMetrics(const ClipboardCardMetrics& metrics)
{
    if (m_metrics == metrics)
        return;
    m_metrics = metrics;
    emit metricsChanged();
    refresh();
}

void ClipboardCardMediaPreviewModel::setIsScrolling(bool scrolling)
{
    if (m_isScrolling == scrolling)
        return;
    m_isScrolling = scrolling;
    emit isScrollingChanged();
    // Scrolling takes no part in the equality, so this brings the stored flag up to date without a
    // new revision.
    refresh();
}

void ClipboardCardMediaPreviewModel::setReduceMotion(bool reduceMotion)
{
    if (m_reduceMotion == reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    emit reduceMotionChanged();
    refresh();
}

void ClipboardCardMediaPreviewModel::refresh()
{
    // With no card state or presentation the last value stays, so the preview keeps what it
    // showed.
    if (!m_cardState || !m_cardState->presentation())
        return;
    // The outgoing picture and the reveal progress keep their defaults here, null and 1; other
    // values come in only through a direct setValue call.
    ClipboardCardMediaPreviewValue value;
    value.presentation = *m_cardState->presentation();
    value.metrics = m_metrics;
    value.isScrolling = m_isScrolling;
    value.reduceMotion = m_reduceMotion;
    value.stableThumbnail = m_cardState->stableThumbnail();
    setValue(value);
}

void ClipboardCardMediaPreviewModel::setValue(const ClipboardCardMediaPreviewValue& value)
{
    // Compared before the assignment below replaces the old value. The first value always counts
    // as a change, even if it equals a default one, so the derived fields get filled.
    const bool changed = !m_hasValue || !(m_value == value);
    // Stored even when equal, so that value() carries the current fields the equality ignores.
    m_value = value;
    m_hasValue = true;
    if (!changed)
        return;
    // Runs before the signal, because handlers read the derived properties at once.
    derive();
    ++m_revision;
    emit previewChanged();
}

QString ClipboardCardMediaPreviewModel::bodyFor(const ClipboardCardPresentation& presentation)
{
    switch (presentation.item.kind) {
    case ClipboardItem::Kind::Text:
        // Code is drawn in the code font from the start, plain until its colours come, so the
        // card does not reflow when they do.
        return presentation.item.previewStyle == ClipboardItem::PreviewStyle::Code ? QStringLiteral("code") : QStringLiteral("text");
    case ClipboardItem::Kind::Image:
    case ClipboardItem::Kind::File:
        return QStringLiteral("media");
    case ClipboardItem::Kind::Link:
        return QStringLiteral("link");
    default:
        return QStringLiteral("symbol");
    }
}

QImage ClipboardCardMediaPreviewModel::image() const
{
    return m_value.stableThumbnail.isNull() ? m_value.presentation.thumbnail : m_value.stableThumbnail;
}

void ClipboardCardMediaPreviewModel::derive()
{
    const ClipboardItem& item = m_value.presentation.item;
    m_body = bodyFor(m_value.presentation);
    // The title stands in only when the preview is absent; a preview that is present but empty
    // stays empty. A text of 1000 characters is cut to its first 800.
    m_text = item.preview.value_or(item.title).left(textLimit);
    // Reset first, so a value without a picture does not keep the last picture's layout.
    m_fillsImage = false;
    m_imageInset = 0;
    if (const QImage shown = image(); !shown.isNull()) {
        const ClipboardCardImageRenderer::CardThumbnailLayout layout = ClipboardCardImageRenderer::cardThumbnailLayout(
            shown, QSizeF(m_value.metrics.cardWidth, m_value.metrics.cardHeight), item);
        m_fillsImage = layout.displayMode == ClipboardCardImageRenderer::DisplayMode::Fill;
        m_imageInset = layout.inset;
    }
}
