#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the scriptable media player helper on the test session bus under a bus name and talks to
// it through its /control object.
class FakeMprisPlayerProcess {
public:
    explicit FakeMprisPlayerProcess(QString busName);
    ~FakeMprisPlayerProcess();

    // Starts the helper and waits until its name has an owner.
    bool start();
    void quit();
    bool configure(const QJsonObject& script);
    QStringList calls();
    void clearCalls();
    void emitPropertiesChanged();
    void emitSeeked();
    const QString& busName() const { return m_busName; }

private:
    bool control(const QString& method, const QVariantList& arguments = {}, QVariant* answer = nullptr);

    QString m_busName;
    QProcess m_process;
};
