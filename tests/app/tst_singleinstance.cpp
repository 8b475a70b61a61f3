#include "app/SingleInstance.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    // The folder's lock is held for the instance's life: a second claim names the holder, and the
    // lock is free again once the first instance has gone.
    void oneInstanceHoldsTheFolder()
    {
        QTemporaryDir home;
        const QString folder = home.filePath("Kalvor");
        std::unique_ptr<SingleInstance> first = SingleInstance::claim(folder, QDBusConnection::sessionBus());
        QVERIFY(first);
        QCOMPARE(QFileInfo(folder + "/kalvor.lock").permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        qint64 holder = 0;
        QString error;
        QVERIFY(!SingleInstance::claim(folder, QDBusConnection::sessionBus(), &holder, &error));
        QCOMPARE(holder, QCoreApplication::applicationPid());
        QVERIFY2(error.contains("already running"), qPrintable(error));
        // Another folder is another instance's.
        QVERIFY(SingleInstance::claim(home.filePath("Other"), QDBusConnection::sessionBus()));
        first.reset();
        QVERIFY(SingleInstance::claim(folder, QDBusConnection::sessionBus()));
    }

    // A later launch's request reaches the running instance over the session bus, with the
    // settings section; an instance of another folder hears nothing of it.
    void aRequestIsHandedToTheRunningInstance()
    {
        QTemporaryDir home;
        const QString folder = home.filePath("Kalvor");
        std::unique_ptr<SingleInstance> running = SingleInstance::claim(folder, QDBusConnection::sessionBus());
        std::unique_ptr<SingleInstance> other = SingleInstance::claim(home.filePath("Other"), QDBusConnection::sessionBus());
        QVERIFY(running && other);
        QVERIFY(SingleInstance::serviceName(folder) == SingleInstance::serviceName(folder + "/"));
        QVERIFY(SingleInstance::serviceName(folder) != SingleInstance::serviceName(home.filePath("Other")));
        QSignalSpy opened(running.get(), &SingleInstance::openRequested);
        QSignalSpy elsewhere(other.get(), &SingleInstance::openRequested);
        // The later launch is another process: its call blocks, so it is made from another thread
        // on a connection of its own while this one answers.
        bool answered = false;
        QString error;
        std::thread launch([&] {
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("later-launch"));
            answered = SingleInstance::forward(folder, bus, SingleInstance::Request::Settings, QStringLiteral("About"), &error);
            QDBusConnection::disconnectFromBus(QStringLiteral("later-launch"));
        });
        QTRY_COMPARE(opened.size(), 1);
        launch.join();
        QVERIFY2(answered, qPrintable(error));
        QCOMPARE(opened.first().at(0).value<SingleInstance::Request>(), SingleInstance::Request::Settings);
        QCOMPARE(opened.first().at(1).toString(), QStringLiteral("About"));
        QCOMPARE(elsewhere.size(), 0);

        // Nobody answers for a folder no instance holds.
        running.reset();
        QVERIFY(!SingleInstance::forward(folder, QDBusConnection::sessionBus(), SingleInstance::Request::Island, QString(), &error, 2000));
        QVERIFY(!error.isEmpty());
    }

    void requestNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("request");
        QTest::newRow("island") << "island" << int(SingleInstance::Request::Island);
        QTest::newRow("settings") << "settings" << int(SingleInstance::Request::Settings);
        QTest::newRow("permissions setup") << "permissions-setup" << int(SingleInstance::Request::PermissionsSetup);
        QTest::newRow("unknown") << "format-disk" << -1;
        QTest::newRow("case differs") << "Settings" << -1;
    }
    void requestNames()
    {
        QFETCH(QString, name);
        QFETCH(int, request);
        const std::optional<SingleInstance::Request> named = SingleInstance::requestNamed(name);
        QCOMPARE(named ? int(*named) : -1, request);
        if (named)
            QCOMPARE(SingleInstance::requestName(*named), name);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
