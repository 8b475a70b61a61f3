/*
 * Follows the Open at Login switch from the decision down to the file on disk. The policy turns
 * the user's wish and the system's status into register, unregister or nothing; the service
 * carries that out on a LoginItem and logs the result, checked here against a fake that records
 * its calls. The later tests drive the XDG implementation on files in temporary folders, so the
 * real autostart folder stays untouched. They cover how an entry's text maps to a status, how an
 * executable's path is escaped and which files must be left as they are.
 */
#include "features/launch/OpenAtLoginService.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using Status = LoginItem::Status;
// QTest keeps column values as QVariant, so the enum must be known to the metatype system for
// addColumn and QFETCH to carry it.
Q_DECLARE_METATYPE(LoginItem::Status)

namespace {
void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // A failed QVERIFY returns from this helper, not from the test that called it. On success the
    // file is flushed and closed when it goes out of scope, so the bytes are on disk for the
    // caller.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}
} // namespace

class OpenAtLoginTest : public QObject {
    Q_OBJECT
private slots:
    void actions_data()
    {
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("logLine");
        // The preference expected once the system's status is taken into account. It decides the
        // outcome just for the off rows, because actions() ORs it with wanted.
        QTest::addColumn<bool>("reflected");
        QTest::newRow("on, enabled") << true << Status::Enabled << QStringList{} << "" << true;
        QTest::newRow("on, awaiting approval") << true << Status::RequiresApproval << QStringList{} << "" << true;
        QTest::newRow("on, not registered") << true << Status::NotRegistered << QStringList{"register"}
                                            << "Registered Open at Login" << true;
        // Other is handled like NotRegistered in both directions: wanting the item registers it,
        // not wanting it calls nothing.
        QTest::newRow("on, other") << true << Status::Other << QStringList{"register"} << "Registered Open at Login" << true;
        QTest::newRow("off, enabled") << false << Status::Enabled << QStringList{"unregister"}
                                      << "Unregistered Open at Login" << true;
        // An item awaiting approval is already registered as far as the policy goes, so switching
        // on calls nothing but switching off has to unregister it.
        QTest::newRow("off, awaiting approval") << false << Status::RequiresApproval << QStringList{"unregister"}
                                                << "Unregistered Open at Login" << true;
        QTest::newRow("off, not registered") << false << Status::NotRegistered << QStringList{} << "" << false;
        QTest::newRow("off, other") << false << Status::Other << QStringList{} << "" << false;
    }
    void actions()
    {
        QFETCH(bool, wanted);
        QFETCH(Status, status);
        QFETCH(QStringList, calls);
        QFETCH(QString, logLine);
        QFETCH(bool, reflected);
        const auto actions = OpenAtLoginPolicy::toggleActions(wanted, status);
        QVERIFY(!(actions.shouldRegister && actions.shouldUnregister));
        // The system can turn the preference on but not off: with wanted false, Enabled and
        // RequiresApproval give true, while a wanted item stays wanted whatever the status.
        QCOMPARE(OpenAtLoginPolicy::reconcile(wanted, status), reflected || wanted);

        FakeLoginItem item;
        item.currentStatus = status;
        OpenAtLoginService service(item);
        QCOMPARE(service.preferenceReflectingSystem(wanted), reflected || wanted);
        LogCapture log;
        service.applyPreference(wanted);
        // The whole list is compared, so a repeated register or a stray unregister fails the row
        // too.
        QCOMPARE(item.calls, calls);
        if (logLine.isEmpty())
            QVERIFY(log.messagesContaining(QStringLiteral("Open at Login")).isEmpty());
        else
            QCOMPARE(log.messagesContaining(logLine).size(), 1);
    }

    void refusalIsLoggedAndLeftAlone()
    {
        FakeLoginItem item;
        // Makes the fake refuse with this text, which must reach the log word for word and once
        // per toggle; a retry that logged again would fail the count.
        item.failure = QStringLiteral("read-only folder");
        OpenAtLoginService service(item);
        LogCapture log;
        service.applyToggle(true);
        QCOMPARE(log.messagesContaining(QStringLiteral("Open at Login register failed: read-only folder")).size(), 1);
        // Switching off unregisters an item that is Enabled or awaiting approval. Setting the
        // status here makes sure the second toggle has something to undo, and so something to fail
        // at.
        item.currentStatus = Status::Enabled;
        service.applyToggle(false);
        QCOMPARE(log.messagesContaining(QStringLiteral("Open at Login unregister failed: read-only folder")).size(), 1);
    }

    void autostartFileStatus_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<none>": no file
        QTest::addColumn<Status>("status");
        QTest::newRow("no file") << QByteArray("<none>") << Status::NotRegistered;
        QTest::newRow("ours") << XdgAutostartLoginItem::desktopEntry(QStringLiteral("/usr/bin/kalvor")) << Status::Enabled;
        // A file that is present but switched off is Other, not NotRegistered, so the two cases
        // stay distinguishable.
        QTest::newRow("hidden") << QByteArray("[Desktop Entry]\nType=Application\nHidden=true\n") << Status::Other;
        QTest::newRow("switched off in the desktop")
            << QByteArray("[Desktop Entry]\nType=Application\nX-GNOME-Autostart-enabled=false\n") << Status::Other;
        // Hidden counts in the main group alone. Here the key comes after the header of an action
        // group, so the entry still reads as Enabled.
        QTest::newRow("hidden in another group only")
            << QByteArray("[Desktop Entry]\nType=Application\n[Desktop Action x]\nHidden=true\n") << Status::Enabled;
    }
    void autostartFileStatus()
    {
        QFETCH(QByteArray, content);
        QFETCH(Status, status);
        QTemporaryDir folder;
        XdgAutostartLoginItem item(folder.path(), QStringLiteral("kalvor"), QStringLiteral("/usr/bin/kalvor"));
        if (content != "<none>")
            writeFile(item.filePath(), content);
        QCOMPARE(item.status(), status);
    }

    void registerWritesAValidEntry_data()
    {
        // Becomes the executable's path below a temporary folder. The rows use characters that
        // have a meaning in an Exec value; a slash adds a subfolder.
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "kalvor";
        QTest::newRow("spaces") << "my apps/kalvor app";
        QTest::newRow("quotes") << "it's \"here\"/kalvor";
        QTest::newRow("backslash") << "back\\slash/kalvor";
        QTest::newRow("dollar and backtick") << "$HOME`x`/kalvor";
        QTest::newRow("percent") << "100%/kalvor";
    }
    void registerWritesAValidEntry()
    {
        QFETCH(QString, name);
        QTemporaryDir home;
        const QString executable = home.path() + u'/' + name;
        // Creates the folder but not the executable, so registering has to work without the
        // program being there.
        QVERIFY(QDir().mkpath(QFileInfo(executable).path()));
        // The autostart folder does not exist yet; registerItem has to create it.
        XdgAutostartLoginItem item(home.path() + QStringLiteral("/autostart"), QStringLiteral("kalvor"), executable);
        QString error;
        QVERIFY2(item.registerItem(&error), qPrintable(error));
        QCOMPARE(item.status(), Status::Enabled);
        // The entry names a program to run at login, so other users must not have write access.
        // The mask is empty when WriteOther is unset.
        QCOMPARE(QFile(item.filePath()).permissions() & QFileDevice::WriteOther, QFileDevice::Permissions());

        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // QSKIP ends the row here, so the checks below, unregistering included, run where the
        // validator is installed.
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (scripts/install-deps.sh installs it)");
        QProcess validate;
        validate.start(validator, {item.filePath()});
        QVERIFY(validate.waitForFinished(30000));
        const QByteArray output = validate.readAllStandardOutput() + validate.readAllStandardError();
        // Output containing the word error fails the row even with exit code 0; other warnings
        // pass.
        QVERIFY2(validate.exitCode() == 0 && !output.contains("error"), output.constData());

        QVERIFY(item.unregisterItem(&error));
        QCOMPARE(item.status(), Status::NotRegistered);
    }

    // The Exec value, unescaped the way a desktop reads it, gives back the path.
    void execValueRoundTrips_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "/usr/bin/kalvor"
                               << "/usr/bin/kalvor";
        // A space calls for the surrounding quotes and no further escaping.
        QTest::newRow("space") << "/opt/my apps/kalvor"
                               << "\"/opt/my apps/kalvor\"";
        // Quoting puts one backslash before the double quote, and the desktop file's string
        // escaping doubles that backslash: the value holds two backslashes, then the quote.
        QTest::newRow("quote") << "/a\"b/kalvor"
                               << "\"/a\\\\\"b/kalvor\"";
        // One backslash becomes two by quoting and four by string escaping.
        QTest::newRow("backslash") << "/a\\b/kalvor"
                                   << "\"/a\\\\\\\\b/kalvor\"";
        QTest::newRow("dollar") << "/a$b/kalvor"
                                << "\"/a\\\\$b/kalvor\"";
        // Percent starts a field code in Exec, so it is doubled, but it does not call for quotes.
        QTest::newRow("percent") << "/100%/kalvor"
                                 << "/100%%/kalvor";
    }
    void execValueRoundTrips()
    {
        QFETCH(QString, path);
        QFETCH(QString, value);
        QCOMPARE(XdgAutostartLoginItem::execValue(path), value);
    }

    void filesKalvorDidNotWriteAreLeftAlone_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("someone else's file") << "foreign";
        QTest::newRow("file is a link") << "file link";
        QTest::newRow("folder is a link") << "folder link";
        QTest::newRow("folder is a file") << "folder file";
    }
    void filesKalvorDidNotWriteAreLeftAlone()
    {
        QFETCH(QString, setup);
        QTemporaryDir home;
        const QString folder = home.path() + QStringLiteral("/autostart");
        const QString elsewhere = home.path() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        const QByteArray foreign("[Desktop Entry]\nType=Application\nName=Mine\nExec=/usr/bin/mine\nHidden=true\n");
        if (setup == "foreign") {
            QVERIFY(QDir().mkpath(folder));
            writeFile(folder + QStringLiteral("/kalvor.desktop"), foreign);
        } else if (setup == "file link") {
            QVERIFY(QDir().mkpath(folder));
            writeFile(elsewhere + QStringLiteral("/target.desktop"), foreign);
            // QFile::link takes the target first and the link's name second.
            QVERIFY(QFile::link(elsewhere + QStringLiteral("/target.desktop"), folder + QStringLiteral("/kalvor.desktop")));
        } else if (setup == "folder link") {
            QVERIFY(QFile::link(elsewhere, folder));
        } else {
            writeFile(folder, "not a folder");
        }
        XdgAutostartLoginItem item(folder, QStringLiteral("kalvor"), QStringLiteral("/usr/bin/kalvor"));
        QString error;
        QVERIFY(!item.registerItem(&error));
        QVERIFY(!error.isEmpty());
        // With the folder a link or a plain file there is no kalvor.desktop to remove or read
        // back, so those rows check the refused registration alone.
        if (setup != "folder link" && setup != "folder file") {
            QVERIFY(!item.unregisterItem(&error));
            // Opening follows links, so in the file link row this reads the target and shows that
            // it was not overwritten.
            QFile kept(folder + QStringLiteral("/kalvor.desktop"));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), foreign);
        }
        QVERIFY(QDir(elsewhere).entryList(QDir::Files).size() <= 1); // nothing written through the link
        // In the folder link row a write to autostart/kalvor.desktop would land here.
        QVERIFY(!QFile::exists(elsewhere + QStringLiteral("/kalvor.desktop")));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below it for the
// slots to be found.
QTEST_GUILESS_MAIN(OpenAtLoginTest)
#include "tst_openatlogin.moc"
