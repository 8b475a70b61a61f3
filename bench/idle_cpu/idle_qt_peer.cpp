#include <QApplication>

// The peer: a Qt GUI application that starts its event loop and does nothing else.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return app.exec();
}
