// The floor of the island's key benchmark: a bare Qt Quick window whose one item has the focus
// and records each key press, printing "key <Qt key>" (with " repeat" for an auto-repeat) on
// standard output the moment the item receives it. Prints "ready" once the window is active and
// the item has the focus. Nothing else is loaded: no QML, no controller, no stores.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <unistd.h>

#include <string>

namespace {
void say(const std::string& line)
{
    const std::string text = line + "\n";
    if (write(1, text.data(), text.size()) < 0)
        _exit(1);
}

class RecordingItem final : public QQuickItem {
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        say("key " + std::to_string(event->key()) + (event->isAutoRepeat() ? " repeat" : ""));
        event->accept();
    }
};
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.setTitle(QStringLiteral("Key floor"));
    window.setColor(Qt::black);
    window.setGeometry(200, 400, 480, 300);
    RecordingItem item;
    item.setParentItem(window.contentItem());
    item.setSize(QSizeF(480, 300));
    item.setFlag(QQuickItem::ItemIsFocusScope);
    item.setFocus(true);
    bool announced = false;
    auto announce = [&] {
        if (!announced && window.isActive() && item.hasActiveFocus()) {
            announced = true;
            say("ready");
        }
    };
    QObject::connect(&window, &QWindow::activeChanged, &app, announce);
    QObject::connect(&item, &QQuickItem::activeFocusChanged, &app, announce);
    window.show();
    window.requestActivate();
    return app.exec();
}
