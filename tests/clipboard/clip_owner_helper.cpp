// A desktop application for the clipboard session tests: it shows a window (so the window manager
// makes it the active application) and, on commands read from standard input, takes ownership of
// CLIPBOARD with the requested content. It answers each command with one line on standard output.
//
//   text <utf-8 text>          text/plain
//   rich                       text/plain, text/html and a private type
//   url                        a web address as text
//   files <path> [<path>...]   text/uri-list, x-special/gnome-copied-files and the paths as text
//   filelist <file>            text/uri-list read from a file (one URI a line)
//   png <w> <h>                image/png of that size
//   pngfile <file>             image/png bytes read from a file
//   unknown                    only application/x-kalvor-test
//   secret                     text/plain with the password-manager hint "secret"
//   bigtext <megabytes>        text/plain of that size
//   hang <seconds>             takes ownership, then stops answering for that long
//   quit
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QSocketNotifier>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {
void answer(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

QByteArray okLine()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return "ok " + QByteArray::number(qint64(now.tv_sec) * 1000000000LL + now.tv_nsec);
}

QByteArray pngOfSize(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
}

int main(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("kalvor-clip-owner"));
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Clip owner"));
    window.resize(320, 120);
    window.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[65536];
        if (!std::fgets(buffer, sizeof buffer, stdin)) {
            app.quit();
            return;
        }
        const QString line = QString::fromUtf8(buffer).chopped(1);
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        auto* mime = new QMimeData;
        if (command == QLatin1String("text")) {
            mime->setData(QStringLiteral("text/plain"), rest.toUtf8());
        } else if (command == QLatin1String("rich")) {
            mime->setData(QStringLiteral("text/plain"), "Rich words");
            mime->setData(QStringLiteral("text/html"), "<p><b>Rich</b> words</p>");
            mime->setData(QStringLiteral("application/x-kalvor-private"), QByteArray("\x00\x01\x02\xff", 4));
        } else if (command == QLatin1String("url")) {
            mime->setData(QStringLiteral("text/plain"), "https://example.com/docs/page");
        } else if (command == QLatin1String("files") || command == QLatin1String("filelist")) {
            QByteArray list;
            QByteArray gnome = "copy";
            QStringList paths;
            if (command == QLatin1String("files")) {
                paths = rest.split(QLatin1Char(' '));
                for (const QString& path : paths)
                    list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
            } else {
                list = readFile(rest);
            }
            for (const QByteArray& uri : list.split('\n')) {
                if (!uri.trimmed().isEmpty())
                    gnome += '\n' + uri.trimmed();
            }
            mime->setData(QStringLiteral("text/uri-list"), list);
            mime->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
            mime->setData(QStringLiteral("text/plain"), paths.join(QLatin1Char('\n')).toUtf8());
        } else if (command == QLatin1String("png")) {
            mime->setData(QStringLiteral("image/png"), pngOfSize(rest.section(' ', 0, 0).toInt(), rest.section(' ', 1, 1).toInt()));
        } else if (command == QLatin1String("pngfile")) {
            mime->setData(QStringLiteral("image/png"), readFile(rest));
        } else if (command == QLatin1String("unknown")) {
            mime->setData(QStringLiteral("application/x-kalvor-test"), "opaque bytes");
        } else if (command == QLatin1String("secret")) {
            mime->setData(QStringLiteral("text/plain"), "correct-horse-battery-staple");
            mime->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        } else if (command == QLatin1String("bigtext")) {
            mime->setData(QStringLiteral("text/plain"), QByteArray(rest.toInt() * 1024 * 1024, 'a'));
        } else if (command == QLatin1String("hang")) {
            mime->setData(QStringLiteral("text/plain"), "never delivered");
            QApplication::clipboard()->setMimeData(mime);
            answer(okLine());
            QThread::msleep(rest.toInt() * 1000);
            return;
        } else if (command == QLatin1String("quit")) {
            delete mime;
            answer("bye");
            app.quit();
            return;
        } else {
            delete mime;
            answer("unknown command");
            return;
        }
        QApplication::clipboard()->setMimeData(mime);
        answer(okLine());
    });
    answer("ready " + QByteArray::number(QCoreApplication::applicationPid()));
    return app.exec();
}
