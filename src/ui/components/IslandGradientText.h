#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One line of plain text filled with a linear gradient from `color` at its leading edge to
// `gradientEnd` at its trailing edge (the single colour when `gradientEnd` is invalid). Its
// implicit size is the text's own, so a row never truncates it. Painted with a QPainter brush: it
// needs no offscreen layer and looks the same under every scene graph renderer.
class IslandGradientText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor gradientEnd READ gradientEnd WRITE setGradientEnd NOTIFY gradientEndChanged)

public:
    explicit IslandGradientText(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor gradientEnd() const { return m_gradientEnd; }
    void setGradientEnd(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void textChanged();
    void fontChanged();
    void colorChanged();
    void gradientEndChanged();

private:
    void updateImplicitSize();

    QString m_text;
    QFont m_font;
    QColor m_color = Qt::white;
    QColor m_gradientEnd;
};
