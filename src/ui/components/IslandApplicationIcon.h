#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The application's own icon (the one its windows and the tray show), drawn at the item's size.
// `available` is false while the application has no icon, so a view can leave the space out.
class IslandApplicationIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    explicit IslandApplicationIcon(QQuickItem* parent = nullptr);

    bool available() const;
    void paint(QPainter* painter) override;
};
