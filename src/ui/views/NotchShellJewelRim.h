#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The thin luminous border of the shell on a screen without a notch: the shell's outline stroked
// inside its edge with the jewel gradient, faded out along the top edge where the shell meets the
// top of the screen.
class NotchShellJewelRim : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double topRadius READ topRadius WRITE setTopRadius NOTIFY changed)
    Q_PROPERTY(double bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY changed)
    Q_PROPERTY(double strength READ strength WRITE setStrength NOTIFY changed)
    Q_PROPERTY(bool hasHardwareNotch READ hasHardwareNotch WRITE setHasHardwareNotch NOTIFY changed)

public:
    explicit NotchShellJewelRim(QQuickItem* parent = nullptr);

    double topRadius() const { return m_topRadius; }
    void setTopRadius(double value);
    double bottomRadius() const { return m_bottomRadius; }
    void setBottomRadius(double value);
    double strength() const { return m_strength; }
    void setStrength(double value);
    bool hasHardwareNotch() const { return m_hasHardwareNotch; }
    void setHasHardwareNotch(bool value);

    void paint(QPainter* painter) override;

    static constexpr double lineWidth = 1.22;

signals:
    void changed();

private:
    double m_topRadius = 0;
    double m_bottomRadius = 0;
    double m_strength = 1;
    bool m_hasHardwareNotch = false;
};
