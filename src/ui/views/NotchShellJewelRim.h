#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// What a jewel rim is drawn from, kept by both rims (this painted one and the geometry of
// NotchShellJewelRimStroke), with their one setter rule.
struct NotchShellJewelRimLook {
    double topRadius = 0;
    double bottomRadius = 0;
    double strength = 1;
    bool hasHardwareNotch = false;

    // Assigns and returns whether the value changed; numbers closer than qFuzzyCompare tells
    // apart count as unchanged (the switch uses assignIfChanged).
    static bool assign(double& field, double value);
};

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

    double topRadius() const { return m_look.topRadius; }
    void setTopRadius(double value);
    double bottomRadius() const { return m_look.bottomRadius; }
    void setBottomRadius(double value);
    double strength() const { return m_look.strength; }
    void setStrength(double value);
    bool hasHardwareNotch() const { return m_look.hasHardwareNotch; }
    void setHasHardwareNotch(bool value);

    void paint(QPainter* painter) override;

    static constexpr double lineWidth = 1.22;

signals:
    void changed();

private:
    void lookChanged();

    NotchShellJewelRimLook m_look;
};
