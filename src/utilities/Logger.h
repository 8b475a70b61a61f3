#pragma once

#include <QLoggingCategory>
#include <QString>

// The application's log: one category per owning type ("kalvor.<Type>"), written through Qt's
// logging so journald, stderr and QT_LOGGING_RULES all work as usual. Messages are preformatted
// strings; values are never hidden (nothing secret is ever passed here).
class Logger {
public:
    static constexpr const char* subsystem = "kalvor";

    explicit Logger(const char* owner);

    const QLoggingCategory& category() const { return *m_category; }
    QString owner() const;

    void debug(const QString& message) const;
    void info(const QString& message) const;
    void warning(const QString& message) const;
    void error(const QString& message) const;

    // The shared category for an owner name, created once for the life of the process.
    static const QLoggingCategory& categoryFor(const char* owner);

private:
    const QLoggingCategory* m_category;
};

// Declares, in the current file, a function `name()` returning the file's logger for `owner`,
// created on first use:
//     KALVOR_DECLARE_LOGGER(log, "SettingsStore")
//     ...
//     log().error(QStringLiteral("..."));
#define KALVOR_DECLARE_LOGGER(name, owner)   \
    namespace {                              \
    [[maybe_unused]] const Logger& name()    \
    {                                        \
        static const Logger instance(owner); \
        return instance;                     \
    }                                        \
    }
