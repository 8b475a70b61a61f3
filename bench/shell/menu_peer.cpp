// The peer of the outside-click benchmark: a Qt popup menu (QMenu), the toolkit's own outside-click
// dismissal. Reads "popup <x> <y>" lines on stdin, pops the menu up there and prints "shown" once
// it is on screen and "hidden" when a click outside closes it.
#include <QApplication>
#include <QMenu>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMenu menu;
    for (const char* title : {"Toggle", "Settings", "About", "Quit"})
        menu.addAction(QString::fromLatin1(title));
    QObject::connect(&menu, &QMenu::aboutToHide, [] { QTextStream(stdout) << "hidden" << Qt::endl; });
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] {
        // On screen after the next turns of the event loop.
        QTimer::singleShot(50, &menu, [] { QTextStream(stdout) << "shown" << Qt::endl; });
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype newline;
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(newline).split(' ');
            pending.remove(0, newline + 1);
            if (words.value(0) == "popup" && words.size() == 3)
                menu.popup(QPoint(words[1].toInt(), words[2].toInt()));
        }
    });
    QTextStream(stdout) << "ready" << Qt::endl;
    return app.exec();
}
