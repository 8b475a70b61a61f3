/*
 * Starts a helper process, waits for its bus name and then drives it with blocking D-Bus calls.
 * The public commands go through control(), which needs a successful start() first. The destructor
 * ends the helper.
 */
#include "FakeMprisPlayerProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>

FakeMprisPlayerProcess::FakeMprisPlayerProcess(QString busName)
    : m_busName(std::move(busName))
{ }

FakeMprisPlayerProcess::~FakeMprisPlayerProcess()
{
    quit();
}

bool FakeMprisPlayerProcess::start()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(KALVOR_FAKE_MPRIS_PLAYER), {QStringLiteral("--name"), m_busName});
    if (!m_process.waitForStarted(5000))
        return false;
    // A started process may not own its name yet, so the bus is asked every 10 ms for up to 5 s.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(m_busName))
            return true;
        QThread::msleep(10);
    }
    return false;
}

void FakeMprisPlayerProcess::quit()
{
    // Makes a second call harmless, such as the destructor's after an explicit quit().
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // A helper that ignores the polite request for 3 s is killed, then waited for again.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool FakeMprisPlayerProcess::control(const QString& method, const QVariantList& arguments, QVariant* answer)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_busName, QStringLiteral("/control"), QStringLiteral("org.kalvor.TestPlayer"),
                                                          method);
    message.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
    // Errors and timeouts arrive as another message type and leave the answer untouched.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    if (answer)
        *answer = reply.arguments().value(0);
    return true;
}

bool FakeMprisPlayerProcess::configure(const QJsonObject& script)
{
    return control(QStringLiteral("Configure"), {QString::fromUtf8(QJsonDocument(script).toJson(QJsonDocument::Compact))});
}

QStringList FakeMprisPlayerProcess::calls()
{
    QVariant answer;
    control(QStringLiteral("Calls"), {}, &answer);
    // After a failed call the variant is still invalid, which converts to an empty list.
    return answer.toStringList();
}

void FakeMprisPlayerProcess::clearCalls()
{
    control(QStringLiteral("ClearCalls"));
}

void FakeMprisPlayerProcess::emitPropertiesChanged()
{
    control(QStringLiteral("EmitPropertiesChanged"));
}

void FakeMprisPlayerProcess::emitSeeked()
{
    control(QStringLiteral("EmitSeeked"));
}
