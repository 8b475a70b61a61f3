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
//   hintempty                  text/plain and a password-manager hint it hands over empty
//   hintrefused                text/plain and a password-manager hint it refuses to hand over
//   hintignored                text/plain and a password-manager hint it never answers
//   flood <count>              takes ownership anew <count> times as fast as it can, then answers
//                              "ok <changes>"; the last content is "flood <count>"
//   floodfor <seconds>         takes ownership anew every millisecond for that long (still serving
//                              readers), then answers "ok <changes>"
//   primary <utf-8 text>       takes ownership of PRIMARY (selected text) with that text
//   window                     answers the X id of its window
//   typed                      answers "typed <text>": what was typed into its window since the
//                              last time asked
//   quit
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {
// Offers a password-manager hint in its targets without handing it over (empty, refused or never
// answered), the way Qt's own clipboard cannot be made to: a plain X client on a connection of
// its own that owns CLIPBOARD until another owner takes it.
class RawHintOwner {
public:
    enum class Hint { Refused,
                      Ignored };

    explicit RawHintOwner(Hint hint)
        : m_hint(hint)
    {
        int screen = 0;
        m_c = xcb_connect(nullptr, &screen);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        for (int i = 0; i < screen && screens.rem; ++i)
            xcb_screen_next(&screens);
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        m_clipboard = atom("CLIPBOARD");
        m_targets = atom("TARGETS");
        m_utf8 = atom("UTF8_STRING");
        m_plain = atom("text/plain");
        m_passwordHint = atom("x-kde-passwordManagerHint");
        xcb_set_selection_owner(m_c, m_window, m_clipboard, XCB_CURRENT_TIME);
        xcb_flush(m_c);
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_c), QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { drain(); });
    }
    ~RawHintOwner()
    {
        delete m_notifier;
        xcb_disconnect(m_c);
    }
    bool owning() const { return m_owning; }

private:
    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : 0;
        free(reply);
        return result;
    }

    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_CLEAR)
                m_owning = false;
            if (type == XCB_SELECTION_REQUEST)
                serve(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            free(event);
        }
        xcb_flush(m_c);
    }

    void serve(const xcb_selection_request_event_t& request)
    {
        xcb_atom_t property = request.property;
        if (request.target == m_targets) {
            const xcb_atom_t offered[] = {m_targets, m_utf8, m_plain, m_passwordHint};
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 4, offered);
        } else if (request.target == m_utf8 || request.target == m_plain) {
            const QByteArray text("correct-horse-battery-staple");
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8, uint32_t(text.size()),
                                text.constData());
        } else if (request.target == m_passwordHint && m_hint == Hint::Ignored) {
            return; // never answered
        } else {
            property = XCB_ATOM_NONE; // refused
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(m_c, 0, request.requestor, 0, reinterpret_cast<const char*>(&notify));
    }

    Hint m_hint;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = 0, m_targets = 0, m_utf8 = 0, m_plain = 0, m_passwordHint = 0;
    QSocketNotifier* m_notifier = nullptr;
    bool m_owning = true;
};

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

// The window, recording the text of every key typed into it.
class TypedLabel final : public QLabel {
public:
    using QLabel::QLabel;
    QString typed;

protected:
    void keyPressEvent(QKeyEvent* event) override { typed += event->text(); }
};

int main(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("kalvor-clip-owner"));
    QApplication app(argc, argv);
    TypedLabel window(QStringLiteral("Clip owner"));
    window.setFocusPolicy(Qt::StrongFocus);
    window.resize(320, 120);
    window.show();

    std::unique_ptr<RawHintOwner> rawOwner;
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
        if (command == QLatin1String("hintrefused") || command == QLatin1String("hintignored")) {
            rawOwner = std::make_unique<RawHintOwner>(command == QLatin1String("hintrefused") ? RawHintOwner::Hint::Refused
                                                                                              : RawHintOwner::Hint::Ignored);
            answer(okLine());
            return;
        }
        rawOwner.reset();
        if (command == QLatin1String("floodfor")) {
            auto* timer = new QTimer;
            timer->setTimerType(Qt::PreciseTimer);
            auto* clock = new QElapsedTimer;
            clock->start();
            const qint64 seconds = rest.toLongLong();
            auto changes = std::make_shared<int>(0);
            QObject::connect(timer, &QTimer::timeout, [timer, clock, seconds, changes] {
                if (clock->elapsed() >= seconds * 1000) {
                    timer->stop();
                    timer->deleteLater();
                    delete clock;
                    answer("ok " + QByteArray::number(*changes));
                    return;
                }
                auto* next = new QMimeData;
                next->setData(QStringLiteral("text/plain"), "flood " + QByteArray::number(++*changes));
                QApplication::clipboard()->setMimeData(next);
            });
            timer->start(1);
            return;
        }
        if (command == QLatin1String("flood")) {
            const int count = rest.toInt();
            for (int i = 1; i <= count; ++i) {
                auto* next = new QMimeData;
                next->setData(QStringLiteral("text/plain"), "flood " + QByteArray::number(i));
                QApplication::clipboard()->setMimeData(next);
            }
            answer("ok " + QByteArray::number(count));
            return;
        }
        if (command == QLatin1String("primary")) {
            QApplication::clipboard()->setText(rest, QClipboard::Selection);
            answer(okLine());
            return;
        }
        if (command == QLatin1String("typed")) {
            answer("typed " + window.typed.toUtf8());
            window.typed.clear();
            return;
        }
        if (command == QLatin1String("window")) {
            answer(QByteArray::number(quint64(window.winId())));
            return;
        }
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
        } else if (command == QLatin1String("hintempty")) {
            // Qt hands a type it cannot produce over as empty data.
            mime->setData(QStringLiteral("text/plain"), "correct-horse-battery-staple");
            mime->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArray());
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
