// The floor of the open island's player reads: a bare program that asks one MPRIS player for
// its state at the Live tab's cadence and does nothing with the answer. Every 0.75 s one
// Properties.GetAll of the player interface (the light refresh); every 4 s one more, plus the
// bus's name list (the full refresh). It also listens to the player's PropertiesChanged, as the
// island does while it is open.
//   bench_mpris_poll_floor org.mpris.MediaPlayer2.mpv
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTimer>

namespace {
void getAll(const QString& service)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    call << QStringLiteral("org.mpris.MediaPlayer2.Player");
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 500));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, &QObject::deleteLater);
}

void listNames()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 500));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, &QObject::deleteLater);
}
} // namespace

class Sink : public QObject {
    Q_OBJECT
public slots:
    void changed(const QDBusMessage&) { }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString service = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("org.mpris.MediaPlayer2.mpv");
    Sink sink;
    QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.freedesktop.DBus.Properties"),
                                          QStringLiteral("PropertiesChanged"), &sink, SLOT(changed(QDBusMessage)));
    QTimer light;
    QObject::connect(&light, &QTimer::timeout, [&] { getAll(service); });
    light.start(750);
    QTimer full;
    QObject::connect(&full, &QTimer::timeout, [&] {
        listNames();
        getAll(service);
    });
    full.start(4000);
    return app.exec();
}

#include "mpris_poll_floor.moc"
