#pragma once

#include <QObject>
#include <QString>

// What the user chose in the update window for a found version.
enum class UpdateChoice { Install,
                          Skip,
                          RemindLater };

// The update framework as the update controller uses it: it reads the feed, decides when to check
// and shows its own update window. Every signal arrives on the GUI thread.
class Updater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Updater() override = default;

    // False with a readable reason when the updater cannot run.
    virtual bool start(QString* error) = 0;
    // Whether a check can start now.
    virtual bool canCheckForUpdates() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual bool sessionInProgress() const = 0;
    // A check the user asked for: the update window shows its progress and result.
    virtual void checkForUpdates() = 0;
    // A check without a window; a found update arrives through `validUpdateFound`.
    virtual void checkForUpdatesInBackground() = 0;

signals:
    void validUpdateFound(const QString& displayVersion);
    void noUpdateFound();
    void userMadeChoice(UpdateChoice choice, const QString& displayVersion);
    // The next scheduled check comes after this many seconds.
    void willScheduleUpdateCheck(double delaySeconds);
    // The update window took the user's attention for a found update.
    void userAttentionReceived();
    void sessionWillFinish();
};
