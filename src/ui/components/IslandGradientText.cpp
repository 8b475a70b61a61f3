/*
 * Draws a string through QPainter with a pen that carries either a plain colour or a gradient
 * brush. Each setter ignores an equal value; otherwise it stores the new one, schedules a repaint
 * and then emits its signal. Text and font changes also refresh the implicit size before the
 * signal, because both alter the metrics.
 */
#include "IslandGradientText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

// One line: control characters (line breaks among them) show as spaces.
QString oneLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return line;
}

} // namespace

IslandGradientText::IslandGradientText(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    updateImplicitSize();
}

void IslandGradientText::setText(const QString& text)
{
    // Compared after cleaning, so setting "a\nb" over a stored "a b" changes nothing and emits no
    // signal.
    const QString line = oneLine(text);
    if (m_text == line)
        return;
    m_text = line;
    updateImplicitSize();
    update();
    emit textChanged();
}

void IslandGradientText::setFont(const QFont& font)
{
    if (m_font == font)
        return;
    m_font = font;
    updateImplicitSize();
    update();
    emit fontChanged();
}

void IslandGradientText::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void IslandGradientText::setGradientEnd(const QColor& color)
{
    if (m_gradientEnd == color)
        return;
    m_gradientEnd = color;
    update();
    emit gradientEndChanged();
}

void IslandGradientText::updateImplicitSize()
{
    const QFontMetricsF metrics(m_font);
    // Rounded up: an advance of 40.2 asks for a width of 41.
    setImplicitSize(std::ceil(metrics.horizontalAdvance(m_text)), std::ceil(metrics.height()));
}

void IslandGradientText::paint(QPainter* painter)
{
    if (m_text.isEmpty() || width() <= 0 || height() <= 0)
        return;
    const QFontMetricsF metrics(m_font);
    const double textWidth = metrics.horizontalAdvance(m_text);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(m_font);
    QPen pen;
    if (m_gradientEnd.isValid()) {
        // The gradient spans the text's advance, not the item's width, so a wider item still ends
        // in the end colour at the last glyph. The floor of 1 keeps the two end points apart.
        QLinearGradient gradient(0, 0, std::max(textWidth, 1.0), 0);
        gradient.setColorAt(0, m_color);
        gradient.setColorAt(1, m_gradientEnd);
        pen.setBrush(gradient);
    } else {
        pen.setColor(m_color);
    }
    painter->setPen(pen);
    // drawText takes the baseline, not the top: with height 30, line height 20 and ascent 15 it
    // lies at 5 + 15 = 20.
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter->drawText(QPointF(0, baseline), m_text);
}
