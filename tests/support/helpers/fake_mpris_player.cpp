// A scriptable media player on the session bus for tests. It owns the bus name given with
// --name and answers MPRIS 2 (org.mpris.MediaPlayer2 and its Player interface) on
// /org/mpris/MediaPlayer2 from a JSON script that tests set through /control:
//   Configure(s json)   replaces the script; Calls() -> as   the methods called so far;
//   ClearCalls(); EmitPropertiesChanged(); EmitSeeked(); Quit()
// Script keys: "PlaybackStatus" (text), "Position" (integer, microseconds, or any JSON value),
// "Metadata" (object: texts as s, text lists as as, integers as x, other numbers as d; or any
// non-object JSON value, sent as it is), "CanRaise", "DesktopEntry", "Identity", "error" (a bus
// error name for every read), "delayMs" (answer late), "neverAnswer" (answer nothing).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Picks the bus type from the JSON type alone, so a script can send a property with the wrong type
// on purpose. Objects are converted recursively; null and missing values give an invalid QVariant.
QVariant busValue(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // JSON has a single number type, so whole numbers are told apart here: 3.0 goes out as the
        // 64-bit integer 3, while 1.5 stays a double. The limit 9e15 lies just under 2^53 (about
        // 9.007e15), beyond which a double no longer holds every integer.
        if (number == double(qint64(number)) && std::abs(number) < 9e15)
            return QVariant::fromValue(qint64(number));
        return number;
    }
    case QJsonValue::Array: {
        QStringList texts;
        // An entry that is not text becomes an empty string, so ["a", 1] is sent as "a" and "".
        for (const QJsonValue& entry : value.toArray())
            texts.append(entry.toString());
        return texts;
    }
    case QJsonValue::Object: {
        QVariantMap map;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), busValue(it.value()));
        return map;
    }
    default:
        return {};
    }
}

// Serves both the player path and /control, telling them apart by the message path. The script is
// looked up again on each call, so a Configure takes effect from the next call on, and an empty
// script gives a stopped player with default values.
class Player final : public QDBusVirtualObject {
public:
    QJsonObject script;
    // Player calls in order of arrival, kept until ClearCalls; a Configure does not empty it.
    QStringList calls;
    QDBusConnection connection = QDBusConnection::sessionBus();

    QString introspect(const QString&) const override { return {}; }

    // Returns true on every path, since false would make QtDBus answer the caller with an error of
    // its own, even where the script wants silence.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override
    {
        // Control calls branch off first, so they are not recorded and still work while the script
        // delays, fails or swallows player calls.
        if (message.path() == QLatin1String("/control"))
            return handleControl(message, bus);
        QString call = message.member();
        // Property reads are recorded with the interface asked for, as in
        // "GetAll:org.mpris.MediaPlayer2.Player"; other calls by their bare name, as in
        // "PlayPause".
        if (message.member() == QLatin1String("GetAll") || message.member() == QLatin1String("Get"))
            call += QLatin1Char(':') + message.arguments().value(0).toString();
        calls.append(call);
        if (script.value(QStringLiteral("neverAnswer")).toBool()) {
            // Marks the reply as coming later, which keeps QtDBus from sending one itself. None
            // follows, so the caller waits until its own timeout.
            message.setDelayedReply(true);
            return true;
        }
        QDBusMessage reply;
        const QString error = script.value(QStringLiteral("error")).toString();
        // Tested before the member, so a scripted error also fails methods such as PlayPause, not
        // just property reads.
        if (!error.isEmpty()) {
            reply = message.createErrorReply(error, QStringLiteral("scripted failure"));
        } else if (message.interface() == propertiesInterface && message.member() == QLatin1String("GetAll")) {
            reply = message.createReply(QVariant::fromValue(properties(message.arguments().value(0).toString())));
        } else if (message.interface() == propertiesInterface && message.member() == QLatin1String("Get")) {
            // Picks from the same map that GetAll sends, so the two cannot disagree.
            const QVariantMap all = properties(message.arguments().value(0).toString());
            reply = message.createReply(QVariant::fromValue(QDBusVariant(all.value(message.arguments().value(1).toString()))));
        } else {
            // Other methods succeed with an empty reply and change nothing: after PlayPause the
            // status is still the scripted one.
            reply = message.createReply();
        }
        const int delay = script.value(QStringLiteral("delayMs")).toInt();
        if (delay > 0) {
            message.setDelayedReply(true);
            // The reply was built from the script as it stood when the call came in; a Configure
            // during the delay does not alter it. Errors are delayed in the same way.
            QTimer::singleShot(delay, [bus, reply] { QDBusConnection(bus).send(reply); });
            return true;
        }
        bus.send(reply);
        return true;
    }

    // Any interface other than the root one gets the player's properties.
    QVariantMap properties(const QString& interface) const
    {
        QVariantMap map;
        if (interface == rootInterface) {
            map.insert(QStringLiteral("CanRaise"), script.value(QStringLiteral("CanRaise")).toBool(true));
            map.insert(QStringLiteral("CanQuit"), false);
            map.insert(QStringLiteral("Identity"), script.value(QStringLiteral("Identity")).toString(QStringLiteral("Fake Player")));
            // Sent only when scripted, so a test can also stage a player that has no desktop
            // entry.
            if (script.contains(QStringLiteral("DesktopEntry")))
                map.insert(QStringLiteral("DesktopEntry"), script.value(QStringLiteral("DesktopEntry")).toString());
            return map;
        }
        map.insert(QStringLiteral("PlaybackStatus"), script.value(QStringLiteral("PlaybackStatus")).toString(QStringLiteral("Stopped")));
        // Goes through busValue rather than toInt, so a script can send a Position that is not a
        // number.
        map.insert(QStringLiteral("Position"), busValue(script.value(QStringLiteral("Position"))));
        if (script.contains(QStringLiteral("Metadata")))
            map.insert(QStringLiteral("Metadata"), busValue(script.value(QStringLiteral("Metadata"))));
        for (const QString& flag : {QStringLiteral("CanPlay"), QStringLiteral("CanPause"), QStringLiteral("CanGoNext"),
                                    QStringLiteral("CanGoPrevious"), QStringLiteral("CanControl")})
            map.insert(flag, true);
        // Values a player sends that are not texts or numbers keep their type on the bus.
        for (auto it = map.begin(); it != map.end(); ++it) {
            // An invalid QVariant has no bus type and cannot be sent. A Position missing from the
            // script therefore goes out as an empty string, not as 0.
            if (!it.value().isValid())
                it.value() = QString();
        }
        return map;
    }

    // Carries out one command from a test and answers it; an unknown member gets an UnknownMethod
    // error.
    bool handleControl(const QDBusMessage& message, const QDBusConnection& bus)
    {
        const QString member = message.member();
        if (member == QLatin1String("Configure")) {
            // Replaces the script as a whole and merges nothing: keys left out fall back to their
            // defaults. Text that does not parse as a JSON object leaves an empty script.
            script = QJsonDocument::fromJson(message.arguments().value(0).toString().toUtf8()).object();
            bus.send(message.createReply());
        } else if (member == QLatin1String("Calls")) {
            bus.send(message.createReply(calls));
        } else if (member == QLatin1String("ClearCalls")) {
            calls.clear();
            bus.send(message.createReply());
        } else if (member == QLatin1String("EmitPropertiesChanged")) {
            QDBusMessage signal = QDBusMessage::createSignal(objectPath, propertiesInterface, QStringLiteral("PropertiesChanged"));
            // Only PlaybackStatus is carried; a listener has to read changed Metadata or Position
            // itself.
            signal << playerInterface << QVariantMap{{QStringLiteral("PlaybackStatus"), script.value(QStringLiteral("PlaybackStatus")).toString()}}
                   << QStringList();
            // The answer leaves before the signal, so a test's call can return before listeners
            // have seen the change.
            bus.send(message.createReply());
            QDBusConnection(bus).send(signal);
        } else if (member == QLatin1String("EmitSeeked")) {
            QDBusMessage signal = QDBusMessage::createSignal(objectPath, playerInterface, QStringLiteral("Seeked"));
            // The signal's position is 0 whatever Position the script holds.
            signal << qint64(0);
            bus.send(message.createReply());
            QDBusConnection(bus).send(signal);
        } else if (member == QLatin1String("Quit")) {
            bus.send(message.createReply());
            // Quitting waits for the next pass of the event loop, after this handler has returned
            // and the reply has been sent.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        } else {
            bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
        }
        return true;
    }
};
} // namespace

// Exit code 2 means an object path could not be registered, 3 that the bus name could not be had;
// after a Quit command it is 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int nameAt = arguments.indexOf(QStringLiteral("--name"));
    const QString name = nameAt >= 0 ? arguments.value(nameAt + 1) : QStringLiteral("org.mpris.MediaPlayer2.fake");
    Player player;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(objectPath, &player) || !bus.registerVirtualObject(QStringLiteral("/control"), &player))
        return 2;
    // The name is taken last, so a client that sees it appear finds both paths already answering.
    if (!bus.registerService(name))
        return 3;
    return app.exec();
}
