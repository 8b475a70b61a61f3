#pragma once

#include "platform/ReduceMotionSetting.h"

#include <QString>
#include <QVariant>
#include <optional>

class Environment;
class QDBusVariant;

// The desktop's animation preference, read without blocking from the desktop settings portal on
// the session bus (GNOME's enable-animations, KDE's animation speed factor, the freedesktop
// reduced-motion key) and followed through its change signal, from followDesktop() on. Until an
// answer arrives, or on a desktop without the portal, animations are on. KALVOR_REDUCE_MOTION
// ("1" or "0") overrides everything, for tests and for users whose desktop offers no such switch.
class DesktopReduceMotionSetting final : public ReduceMotionSetting {
    Q_OBJECT
public:
    static constexpr const char* overrideVariable = "KALVOR_REDUCE_MOTION";

    explicit DesktopReduceMotionSetting(const Environment& environment, QObject* parent = nullptr);

    bool isReduceMotionEnabled() const override;
    // Starts reading and following the portal (once; nothing with the override set). The first
    // use of the session bus and the portal's name lookup wait on the bus, so the application
    // calls this once its launch is over rather than in it.
    void followDesktop();

    // How one portal value votes: true reduce, false animate, none when the key is not understood.
    static std::optional<bool> interpret(const QString& nameSpace, const QString& key, const QVariant& value);

private slots:
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void readKey(const QString& nameSpace, const QString& key);
    void apply(const QString& nameSpace, const QString& key, const QVariant& value);

    std::optional<bool> m_override;
    std::optional<bool> m_gnome;
    std::optional<bool> m_kde;
    std::optional<bool> m_freedesktop;
    bool m_current = false;
    bool m_following = false;
};
