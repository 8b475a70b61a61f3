// The peer of the real application's start: a Qt GUI application that starts, turns its event
// loop once, says so and waits (so its memory can be read) until it is terminated.
#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTimer::singleShot(0, &app, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
