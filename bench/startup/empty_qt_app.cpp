// The peer of the start-up benchmark: a Qt GUI application that does nothing but start, turn its
// event loop once and print "launched-ms"; it quits then, or with --stay keeps running idle (for
// the resident-memory row) until it is terminated. With --tray it first shows a tray icon with a
// menu, as Kalvor does, so both dock in the same tray host.
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTextStream>
#include <QTimer>

#include <memory>

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    const bool stay = app.arguments().contains(QStringLiteral("--stay"));
    std::unique_ptr<QSystemTrayIcon> tray;
    QMenu menu;
    if (app.arguments().contains(QStringLiteral("--tray"))) {
        QPixmap pixmap(22, 22);
        pixmap.fill(Qt::transparent);
        QPainter(&pixmap).fillRect(QRect(5, 5, 12, 12), Qt::white);
        for (const char* title : {"Toggle", "Settings", "About", "Quit"})
            menu.addAction(QString::fromLatin1(title));
        tray = std::make_unique<QSystemTrayIcon>(QIcon(pixmap));
        tray->setToolTip(QStringLiteral("Peer"));
        tray->setContextMenu(&menu);
        tray->show();
    }
    QTimer::singleShot(0, &app, [&] {
        QTextStream(stdout) << "launched-ms " << sinceStart.nsecsElapsed() / 1e6 << Qt::endl;
        if (!stay)
            app.quit();
    });
    return app.exec();
}
