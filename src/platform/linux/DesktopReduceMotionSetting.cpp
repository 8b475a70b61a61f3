/*
 * Collects up to three votes on reduced motion from the desktop settings portal and announces when
 * their combined result flips. followDesktop() subscribes to changes and sends the first reads;
 * replies and change signals both end in apply(), which has interpret() judge the value, stores
 * the vote and compares the result with m_current. An override from the environment fixes the
 * answer at construction and keeps followDesktop() off the bus.
 */
#include "DesktopReduceMotionSetting.h"

#include "platform/Environment.h"
#include "utilities/Logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

KALVOR_DECLARE_LOGGER(logger, "DesktopReduceMotionSetting")

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString gnomeNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeKey = QStringLiteral("enable-animations");
const QString kdeNamespace = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kdeKey = QStringLiteral("AnimationDurationFactor");
const QString freedesktopNamespace = QStringLiteral("org.freedesktop.appearance");
const QString freedesktopKey = QStringLiteral("reduced-motion");

// The portal wraps values in one or two variant layers depending on its version.
QVariant unwrap(QVariant value)
{
    // The count bounds the peeling at three layers; a value that isn't wrapped passes through
    // unchanged.
    for (int i = 0; i < 3 && value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>(); ++i)
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

DesktopReduceMotionSetting::DesktopReduceMotionSetting(const Environment& environment, QObject* parent)
    : ReduceMotionSetting(parent)
{
    // A value other than "1" or "0" leaves the override unset, so the desktop can still be
    // followed.
    if (const auto forced = environment.value(QString::fromLatin1(overrideVariable))) {
        if (*forced == QLatin1String("1"))
            m_override = true;
        else if (*forced == QLatin1String("0"))
            m_override = false;
    }
    m_current = isReduceMotionEnabled();
}

void DesktopReduceMotionSetting::followDesktop()
{
    if (m_override || m_following)
        return;
    // Set before the bus check, so a later call returns at once even when no bus was found.
    m_following = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribing before the reads means a change made while they are under way still arrives. The
    // slot is matched by its signature as text, so renaming it or changing its parameters must be
    // repeated here.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    readKey(gnomeNamespace, gnomeKey);
    readKey(kdeNamespace, kdeKey);
    readKey(freedesktopNamespace, freedesktopKey);
}

bool DesktopReduceMotionSetting::isReduceMotionEnabled() const
{
    if (m_override)
        return *m_override;
    // One vote for reducing is enough; a source that hasn't answered counts as animate.
    return m_gnome.value_or(false) || m_kde.value_or(false) || m_freedesktop.value_or(false);
}

std::optional<bool> DesktopReduceMotionSetting::interpret(const QString& nameSpace, const QString& key,
                                                          const QVariant& raw)
{
    const QVariant value = unwrap(raw);
    if (!value.isValid())
        return std::nullopt;
    if (nameSpace == gnomeNamespace && key == gnomeKey) {
        if (value.typeId() != QMetaType::Bool)
            return std::nullopt;
        // The key says whether animations run, so its meaning is inverted: false votes for
        // reducing.
        return !value.toBool();
    }
    if (nameSpace == kdeNamespace && key == kdeKey) {
        bool ok = false;
        const double factor = value.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        // A factor of 0 leaves no animation time; 0.5 only shortens it and votes to animate.
        return factor == 0.0;
    }
    if (nameSpace == freedesktopNamespace && key == freedesktopKey) {
        bool ok = false;
        const uint preference = value.toUInt(&ok);
        if (!ok)
            return std::nullopt;
        return preference == 1;
    }
    return std::nullopt;
}

void DesktopReduceMotionSetting::readKey(const QString& nameSpace, const QString& key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << nameSpace << key;
    // Bounded: a portal that hangs leaves the last known value in force.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, nameSpace, key] {
        // Deferred, because the watcher is still emitting the signal that runs this lambda.
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return; // no portal, or the key is unknown to it
        apply(nameSpace, key, reply.arguments().constFirst());
    });
}

void DesktopReduceMotionSetting::settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value)
{
    apply(nameSpace, key, value.variant());
}

void DesktopReduceMotionSetting::apply(const QString& nameSpace, const QString& key, const QVariant& value)
{
    const std::optional<bool> vote = interpret(nameSpace, key, value);
    // A value that isn't understood keeps the source's previous vote.
    if (!vote)
        return;
    if (nameSpace == gnomeNamespace)
        m_gnome = vote;
    else if (nameSpace == kdeNamespace)
        m_kde = vote;
    else
        m_freedesktop = vote;
    const bool now = isReduceMotionEnabled();
    // If GNOME already votes to reduce, a KDE vote to reduce changes nothing here, and changed()
    // isn't emitted again.
    if (now == m_current)
        return;
    m_current = now;
    logger().info(QStringLiteral("Reduce Motion is now %1").arg(now ? QStringLiteral("on") : QStringLiteral("off")));
    emit changed();
}
