#pragma once

#include <QObject>

class AppContainer;
class QQuickItem;

// Connects the island's update strip to the update cue: the root view shows the store's version
// and dismissal, its Update action runs the container's check hook and Later puts the strip away.
class UpdateStripBridge : public QObject {
    Q_OBJECT
public:
    static void connect(QQuickItem& root, AppContainer& container);

private:
    UpdateStripBridge(QQuickItem& root, AppContainer& container);
    void sync();

private slots:
    void update();
    void later();

private:
    QQuickItem& m_root;
    AppContainer& m_container;
};
