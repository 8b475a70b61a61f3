// The peer of the start-up benchmark: a Qt GUI application that does nothing but start, turn its
// event loop once and print "launched-ms"; it quits then, or with --stay keeps running idle (for
// the resident-memory row) until it is terminated.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    const bool stay = app.arguments().contains(QStringLiteral("--stay"));
    QTimer::singleShot(0, &app, [&] {
        QTextStream(stdout) << "launched-ms " << sinceStart.nsecsElapsed() / 1e6 << Qt::endl;
        if (!stay)
            app.quit();
    });
    return app.exec();
}
