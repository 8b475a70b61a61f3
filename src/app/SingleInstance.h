#pragma once

#include "utilities/Logger.h"

#include <QDBusConnection>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// One Kalvor per data folder. Two would each keep their own copy of the tasks and the clipboard
// history and write over each other's saves, and both would watch the clipboard and the keys.
// The first launch holds the folder's lock file for its whole run and answers on the session bus;
// a later launch finds the lock held, hands its request (the settings, the permissions setup or
// the island) to the running instance and ends. A lock left by a process that has died is taken
// over.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "kalvor.instance")

public:
    // What a launch asks the running instance to show.
    enum class Request { Island,
                         Settings,
                         PermissionsSetup };
    Q_ENUM(Request)

    static constexpr const char* objectPath = "/kalvor/instance";
    static constexpr const char* interfaceName = "kalvor.instance";
    static constexpr const char* lockFileName = "kalvor.lock";

    // Takes the lock of `folder` (created private when missing) and answers on `bus` under the
    // folder's name. Nothing when another live process holds the lock; `holder` then gets its
    // process id (0 when unknown) and `error` says why.
    static std::unique_ptr<SingleInstance> claim(const QString& folder, QDBusConnection bus, qint64* holder = nullptr,
                                                 QString* error = nullptr);
    // Asks the instance holding `folder` to show what `request` names (`section` is a settings
    // section title, or empty). False, with `error` set, when it does not answer in time.
    static bool forward(const QString& folder, QDBusConnection bus, Request request, const QString& section,
                        QString* error = nullptr, int timeoutMilliseconds = 5000);
    // The bus name of the instance holding `folder`: the same folder always gives the same name.
    static QString serviceName(const QString& folder);
    // A request's name on the bus, and back (nothing for a name this build does not know).
    static QString requestName(Request request);
    static std::optional<Request> requestNamed(const QString& name);

    ~SingleInstance() override;

public slots:
    // The bus method a later launch calls. Unknown requests are ignored.
    Q_SCRIPTABLE void Open(const QString& request, const QString& section);

signals:
    void openRequested(SingleInstance::Request request, const QString& section);

private:
    SingleInstance(std::unique_ptr<QLockFile> lock, QDBusConnection bus, const QString& folder);

    std::unique_ptr<QLockFile> m_lock;
    QDBusConnection m_bus;
    QString m_serviceName;
    bool m_ownsName = false;
    Logger m_log{"SingleInstance"};
};
