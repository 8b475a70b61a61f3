#include "ClipboardCardMediaPreviewModel.h"

#include "ClipboardItemCardState.h"

bool ClipboardCardMediaPreviewValue::operator==(const ClipboardCardMediaPreviewValue& other) const
{
    const ClipboardCardPresentation& a = presentation;
    const ClipboardCardPresentation& b = other.presentation;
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
    if (!m_cardState || !m_cardState->presentation())
        return;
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
    const bool changed = !m_hasValue || !(m_value == value);
    m_value = value;
    m_hasValue = true;
    if (!changed)
        return;
    ++m_revision;
    emit previewChanged();
}
