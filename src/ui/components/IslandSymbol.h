#pragma once

#include "IslandPictureItem.h"

#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A bundled symbol drawn in one colour. `name` is the symbol's name ("sparkles", "gearshape", …),
// `pointSize` the text size it stands beside (the symbol's box is 1.2 × that), `color` its tint.
// Drawn once per change of name, size or colour; it never animates by itself. A drawing is
// painted once for all symbols alike and goes to the window's shared texture atlas, so a list
// that rebinds its rows to other data repaints and uploads nothing for an unchanged symbol.
class IslandSymbol : public IslandPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // When valid, the symbol is filled with a linear gradient from `color` at its top-leading
    // corner to this colour at its bottom-trailing corner.
    Q_PROPERTY(QColor gradientEnd READ gradientEnd WRITE setGradientEnd NOTIFY gradientEndChanged)
    Q_PROPERTY(double pointSize READ pointSize WRITE setPointSize NOTIFY pointSizeChanged)
    Q_PROPERTY(bool available READ available NOTIFY nameChanged)

public:
    explicit IslandSymbol(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor gradientEnd() const { return m_gradientEnd; }
    void setGradientEnd(const QColor& color);
    double pointSize() const { return m_pointSize; }
    void setPointSize(double size);
    bool available() const;

    // The resource path of a symbol's drawing.
    static QString resourcePath(const QString& name);

protected:
    QImage pictureFor(const QSizeF& size, double devicePixelRatio) const override;
    double pictureMargin() const override { return 0; }
    bool sharesTextureAtlas() const override { return true; }

signals:
    void nameChanged();
    void colorChanged();
    void gradientEndChanged();
    void pointSizeChanged();

private:
    void updateImplicitSize();

    QString m_name;
    QColor m_color = Qt::white;
    QColor m_gradientEnd;
    double m_pointSize = 13;
};
