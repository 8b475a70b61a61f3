// The peer of the start-up benchmark: a Qt GUI application that does nothing but start,
// turn its event loop once and quit.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QTimer::singleShot(0, &app, [&] {
        QTextStream(stdout) << "launched-ms " << sinceStart.nsecsElapsed() / 1e6 << Qt::endl;
        app.quit();
    });
    return app.exec();
}
