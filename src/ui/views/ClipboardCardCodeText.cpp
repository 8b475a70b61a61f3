/*
 * Turns a clip into styled text and paints it line by line. A change of store, clip, token or
 * preview model leads to reload, which picks the text and its runs and hands them to show; show
 * stores, announces and repaints them only when they differ from what is held. Line count and font
 * size just ask for a repaint, since paint lays the text out anew each time.
 */
#include "ClipboardCardCodeText.h"

#include "features/clipboard/ClipboardHighlightService.h"
#include "ui/components/IslandFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextOption>
#include <algorithm>

ClipboardCardCodeText::ClipboardCardCodeText(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void ClipboardCardCodeText::setStore(ClipboardStore* store)
{
    if (m_store == store)
        return;
    m_store = store;
    emit storeChanged();
    reload();
}

void ClipboardCardCodeText::setItemKey(const QString& key)
{
    // Text that is not a UUID parses to the null id, for which reload shows nothing unless a
    // preview model is set.
    const QUuid id = QUuid::fromString(key);
    if (id == m_itemID)
        return;
    m_itemID = id;
    emit itemKeyChanged();
    reload();
}

void ClipboardCardCodeText::setRefreshToken(int token)
{
    if (m_refreshToken == token)
        return;
    m_refreshToken = token;
    emit refreshTokenChanged();
    reload();
}

void ClipboardCardCodeText::setMaximumLineCount(int count)
{
    // Clamped before the comparison, so 0 and -3 both count as 1 and setting one after the other
    // announces nothing new.
    count = std::max(1, count);
    if (m_maximumLineCount == count)
        return;
    m_maximumLineCount = count;
    emit maximumLineCountChanged();
    update();
}

void ClipboardCardCodeText::setFontSize(double size)
{
    // The negated test also refuses NaN, which a plain size <= 0 would let through.
    if (!(size > 0) || m_fontSize == size)
        return;
    m_fontSize = size;
    emit fontSizeChanged();
    update();
}

ClipboardCardMediaPreviewModel* ClipboardCardCodeText::previewModel() const
{
    return m_previewModel;
}

void ClipboardCardCodeText::setPreviewModel(ClipboardCardMediaPreviewModel* model)
{
    if (m_previewModel == model)
        return;
    // Without this the former model's changes would still cause reloads here.
    if (m_previewModel)
        disconnect(m_previewModel, nullptr, this, nullptr);
    m_previewModel = model;
    if (model)
        connect(model, &ClipboardCardMediaPreviewModel::previewChanged, this, &ClipboardCardCodeText::reload);
    emit previewModelChanged();
    reload();
}

void ClipboardCardCodeText::reload()
{
    if (m_previewModel) {
        const ClipboardCardPresentation& presentation = m_previewModel->value().presentation;
        if (presentation.highlightedCode) {
            show(*presentation.highlightedCode, true);
        } else {
            const ClipboardItem& item = presentation.item;
            // The same fallback as for the store below: the preview, else the title, cut to the
            // highlighter's limit.
            show(ClipboardHighlightService::plainMonospacedPreview(ClipboardHighlightService::leadingCharacters(
                     item.preview.value_or(item.title), ClipboardHighlightService::maxHighlightedCharacters)),
                 false);
        }
        return;
    }
    std::optional<ClipboardItem> item;
    if (m_store && !m_itemID.isNull())
        item = m_store->resolvedItem(m_itemID);
    if (!item) {
        // Clears the former text, so a clip that no longer resolves does not leave another clip's
        // code on the card.
        show({}, false);
        return;
    }
    if (item->previewStyle == ClipboardItem::PreviewStyle::Code) {
        // The presentation carries the colours once the highlighting service has made them; it
        // asks for them itself and the store announces the card when they come.
        if (std::optional<ClipboardHighlightedCode> code = m_store->presentation(*item).highlightedCode) {
            show(*code, true);
            return;
        }
    }
    // The card shows the clip's leading characters, the part the service highlights.
    const QString text = ClipboardHighlightService::leadingCharacters(
        item->preview.value_or(item->title), ClipboardHighlightService::maxHighlightedCharacters);
    show(ClipboardHighlightService::plainMonospacedPreview(text), false);
}

void ClipboardCardCodeText::show(const ClipboardHighlightedCode& code, bool highlighted)
{
    // The flag is compared too, so going from plain to highlighted is announced even if the code
    // itself is equal.
    if (code == m_code && highlighted == m_isHighlighted)
        return;
    m_code = code;
    m_isHighlighted = highlighted;
    emit codeChanged();
    update();
}

QList<QTextLayout::FormatRange> ClipboardCardCodeText::formatRanges(const ClipboardHighlightedCode& code, const QColor& defaultColor)
{
    QList<QTextLayout::FormatRange> ranges;
    const int size = int(code.text.size());
    ranges.reserve(code.runs.size());
    for (const ClipboardHighlightedCode::Run& run : code.runs) {
        if (std::optional<QTextLayout::FormatRange> range = formatRange(run, size, defaultColor))
            ranges.append(std::move(*range));
    }
    return ranges;
}

std::optional<QTextLayout::FormatRange> ClipboardCardCodeText::formatRange(const ClipboardHighlightedCode::Run& run, int textSize,
                                                                           const QColor& defaultColor)
{
    // Cuts the run to the text. With 10 characters, a run at 8 of length 5 ends at 13, cut to 10,
    // and gives the range 8 with length 2; a run at -2 of length 5 gives 0 to 3. A run at 12
    // becomes 10 to 10 and is dropped. Clamping start first also keeps the lower bound of the
    // second clamp within its upper one.
    const int start = std::clamp(run.start, 0, textSize);
    const int end = std::clamp(run.start + std::max(0, run.length), start, textSize);
    if (end <= start)
        return std::nullopt;
    QTextCharFormat format;
    format.setForeground(run.color.value_or(defaultColor));
    if (run.bold)
        format.setFontWeight(QFont::Bold);
    if (run.italic)
        format.setFontItalic(true);
    if (run.underline)
        format.setFontUnderline(true);
    return QTextLayout::FormatRange{start, end - start, format};
}

void ClipboardCardCodeText::paint(QPainter* painter)
{
    if (m_code.text.isEmpty() || width() <= 0 || height() <= 0)
        return;
    const QFont font = IslandFonts::font(m_fontSize, QFont::Medium, true);
    QTextOption option;
    // Lines break between words; a word longer than the line breaks anywhere.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab stops lie four spaces apart, measured in the very font that is drawn.
    option.setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 4);
    // Line breaks of any kind end a line; QTextLayout only breaks at the line separator.
    QString text = m_code.text;
    // Both replacements swap one character for one, so the runs' offsets still fit the text.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);

    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.setFormats(formatRanges(m_code, ClipboardHighlightService::plainTextColor()));
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    while (lines < m_maximumLineCount) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width comes before any use of the height, because setting it is what fills the line
        // with text.
        line.setLineWidth(width());
        // The first line stays even if it is too tall; later ones must fit whole. At height 50
        // with lines of 16, three end at 48 and the fourth, which would reach 64, is left out.
        if (lines > 0 && y + line.height() > height())
            break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++lines;
    }
    layout.endLayout();

    // Cuts off a first line that is taller than the item.
    painter->setClipRect(QRectF(0, 0, width(), height()));
    painter->setPen(ClipboardHighlightService::plainTextColor());
    // Counts to lines and not to the layout's own line count: a line that failed the height test
    // was already created there but never positioned.
    for (int i = 0; i < lines; ++i)
        layout.lineAt(i).draw(painter, QPointF(0, 0));
}
