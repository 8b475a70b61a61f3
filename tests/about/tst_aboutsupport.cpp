/*
 * Checks the support texts of the About page and how a support mail is delivered. Most cases pass
 * literal input to static functions and compare the resulting text; the handler cases write a
 * temporary tree of association lists and desktop files and run the lookup on it. The lookup's
 * answer then decides whether a mail client may be opened with a draft. Nothing here needs a
 * display, so the tests run without a GUI application.
 */
#include "features/about/AboutSupport.h"
#include "features/about/AboutSupportMailDelivery.h"
#include "features/about/OsRelease.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/linux/XdgDefaultApplications.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace {
// Makes the parent directories first, since opening a file for writing does not create them. The
// file is closed when the function returns, so its text is on disk before a lookup reads it.
void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}
} // namespace

class AboutSupportTest : public QObject {
    Q_OBJECT
private slots:
    void versionSummary_data()
    {
        QTest::addColumn<QString>("shortVersion");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("summary");
        QTest::newRow("both") << "2.3"
                              << "118"
                              << "2.3 (build 118)";
        // Both parts are trimmed, and a build of spaces alone drops the whole bracket.
        QTest::newRow("blank build") << "  2.3 \n"
                                     << " "
                                     << "2.3";
        // A dash takes the place of the missing version, so the build number still has something
        // to stand behind.
        QTest::newRow("blank version") << ""
                                       << "7"
                                       << "— (build 7)";
    }
    void versionSummary()
    {
        QFETCH(QString, shortVersion);
        QFETCH(QString, build);
        QFETCH(QString, summary);
        QCOMPARE(AboutSupport::versionSummary(shortVersion, build), summary);
    }

    void diagnosticsNameTheRunningSystem()
    {
        QCOMPARE(AboutSupport::diagnosticsBlock("2.3", "118", "Debian GNU/Linux", "12", "x86_64"),
                 QStringLiteral("Kalvor 2.3 (build 118)\nDebian GNU/Linux 12 (x86_64)"));
        const QString running = AboutSupport::runningDiagnostics("1.0", "");
        // Only the ending is compared, because the system's name and version depend on the machine
        // that runs the test.
        QVERIFY(running.endsWith(u'(' + QSysInfo::currentCpuArchitecture() + u')'));
        QVERIFY(!running.contains(QStringLiteral("macOS")));
        // The comment and the line without an equals sign are skipped, escaped quotes inside a
        // quoted value are unescaped, and an unquoted value is taken as it stands.
        const OsRelease release = OsRelease::parse("# comment\nNAME=\"Fedora \\\"Linux\\\"\"\nVERSION_ID=40\nBAD\n");
        QCOMPARE(release.name, QStringLiteral("Fedora \"Linux\""));
        QCOMPARE(release.versionId, QStringLiteral("40"));
        // Input without a usable NAME falls back to "Linux", so the diagnostics never start with
        // an empty name.
        QCOMPARE(OsRelease::parse(QByteArray(200000, '\x01')).name, QStringLiteral("Linux"));
    }

    void mailURLRoundTrips()
    {
        // Each of these characters can change a query if it is left unescaped: "&" would end the
        // body early and "+" may be read as a space. The line break has to survive as well.
        const QString diagnostics = QStringLiteral("Kalvor 1 & 2 = 3 + x?\nDebian 12 (x86_64)");
        const auto url = AboutSupport::supportMailURL(QStringLiteral("help@example.org"), diagnostics);
        QVERIFY(url);
        QCOMPARE(url->scheme(), QStringLiteral("mailto"));
        QCOMPARE(url->path(), QStringLiteral("help@example.org"));
        const QUrlQuery query(*url);
        QCOMPARE(query.queryItems().first().first, QStringLiteral("subject"));
        // Full decoding turns the percent escapes back into characters, so the result can be
        // compared with the plain body.
        QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), QStringLiteral("Kalvor help"));
        QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded), AboutSupport::supportMailBody(diagnostics));
        QVERIFY(AboutSupport::supportMailBody(diagnostics).startsWith(QStringLiteral("Hi —\n\n(Write your question here.)\n\n\n—\nKalvor")));
        // Without an address there is no link at all, rather than a mail link to nobody.
        QVERIFY(!AboutSupport::supportMailURL(QString(), diagnostics));
    }

    void buildAddressesAreCheckedAndDerived()
    {
        const AboutSupport::Links links = AboutSupport::links("https://example.org/", "", "", "help@example.org");
        QCOMPARE(links.privacy.toString(), QStringLiteral("https://example.org/privacy"));
        QCOMPARE(links.supportPage.toString(), QStringLiteral("https://example.org/support"));
        QCOMPARE(links.supportAddress, QStringLiteral("help@example.org"));
        // A script address is refused as a website, which leaves nothing to derive the privacy
        // page from. The mail address is refused because its "?cc=" part would add a field to the
        // mail link.
        const AboutSupport::Links bad = AboutSupport::links("javascript:alert(1)", "", "", "a@b.org?cc=x@y.org");
        QVERIFY(bad.website.isEmpty() && bad.privacy.isEmpty());
        QVERIFY(bad.supportAddress.isEmpty());
        // The build's own addresses can differ, so both an empty website and a valid one pass.
        QVERIFY(AboutSupport::fromBuild().website.isEmpty() || AboutSupport::fromBuild().website.isValid());
    }

    void handlerChoice_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("handler"); // empty: none
        QTest::addColumn<bool>("compose");
        QTest::newRow("Evolution") << QByteArray("[Default Applications]\nx-scheme-handler/mailto=org.gnome.Evolution.desktop;\n")
                                   << QStringList{"org.gnome.Evolution.desktop"} << "org.gnome.Evolution.desktop" << true;
        QTest::newRow("Flatpak Thunderbird")
            << QByteArray("[Default Applications]\nx-scheme-handler/mailto=org.mozilla.Thunderbird.desktop\n")
            << QStringList{"org.mozilla.Thunderbird.desktop"} << "org.mozilla.Thunderbird.desktop" << true;
        // The handler is found, but a browser is not a mail client, so no draft is composed in it.
        QTest::newRow("a browser") << QByteArray("[Default Applications]\nx-scheme-handler/mailto=firefox-esr.desktop\n")
                                   << QStringList{"firefox-esr.desktop"} << "firefox-esr.desktop" << false;
        // No desktop file is written for gone.desktop, so the search moves on to the second entry.
        QTest::newRow("first installed wins")
            << QByteArray("[Default Applications]\nx-scheme-handler/mailto=gone.desktop;org.kde.kmail2.desktop;\n")
            << QStringList{"org.kde.kmail2.desktop"} << "org.kde.kmail2.desktop" << true;
        // The application is installed, yet an added association does not make it the default.
        QTest::newRow("only in another group")
            << QByteArray("[Added Associations]\nx-scheme-handler/mailto=org.gnome.Geary.desktop\n")
            << QStringList{"org.gnome.Geary.desktop"} << "" << false;
        // The desktop file is found under this exact id, but the id is not recognised as a mail
        // client.
        QTest::newRow("case differs") << QByteArray("[Default Applications]\nx-scheme-handler/mailto=Thunderbird.desktop\n")
                                      << QStringList{"Thunderbird.desktop"} << "Thunderbird.desktop" << false;
        // The explicit length of 12 is needed because the first byte is zero and would otherwise
        // end the text at once.
        QTest::newRow("garbage") << QByteArray("\x00\xff[[[=\n==;;\n", 12) << QStringList{} << "" << false;
        // The entry is valid and its application installed; 2 MiB of filler behind it is enough
        // for the list to give no handler.
        QTest::newRow("megabytes") << QByteArray("[Default Applications]\nx-scheme-handler/mailto=thunderbird.desktop\n")
                                          + QByteArray(2 * 1024 * 1024, '#')
                                   << QStringList{"thunderbird.desktop"} << "" << false;
    }
    void handlerChoice()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, installed);
        QFETCH(QString, handler);
        QFETCH(bool, compose);
        QTemporaryDir home;
        writeFile(home.path() + "/config/mimeapps.list", list);
        for (const QString& id : installed)
            writeFile(home.path() + "/data/applications/" + id, "[Desktop Entry]\nType=Application\nName=x\nExec=x\n");
        // Passing both paths explicitly keeps the associations of the machine running the test out
        // of the result.
        const XdgDefaultApplications lookup({home.path() + "/config/mimeapps.list"}, {home.path() + "/data/applications"});
        const auto found = AboutSupportMailDelivery::mailtoHandlerDesktopId(lookup);
        QCOMPARE(found.value_or(QString()), handler);
        QCOMPARE(AboutSupportMailDelivery::action(found) == AboutSupportMailDelivery::Action::ComposeInMailClient, compose);
    }

    void environmentSetsTheSearchOrder()
    {
        // Both variables must be set before the lookup is constructed without paths, as it takes
        // its search order from them.
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
        const XdgDefaultApplications lookup;
        // The desktop's own list comes before the general one, with the desktop's name in lower
        // case: GNOME becomes "gnome-mimeapps.list".
        QCOMPARE(lookup.listFiles().value(0), QStringLiteral("/tmp/cfg/gnome-mimeapps.list"));
        QCOMPARE(lookup.listFiles().value(1), QStringLiteral("/tmp/cfg/mimeapps.list"));
    }

    void draftIsCopiedAsPlainText()
    {
        FakePasteboard pasteboard;
        const QString diagnostics = QStringLiteral("Kalvor 1.0\nDebian GNU/Linux 12 (x86_64)");
        QVERIFY(AboutSupportMailDelivery::copyDraft("help@example.org", diagnostics, pasteboard));
        const QString draft = AboutSupportMailDelivery::copiedDraft("help@example.org", diagnostics);
        // The draft carries the address and subject as plain lines, then a blank line, then the
        // body.
        QVERIFY(draft.startsWith(QStringLiteral("To: help@example.org\nSubject: Kalvor help\n\nHi —\n")));
        QVERIFY(draft.endsWith(diagnostics));
    }
};

QTEST_GUILESS_MAIN(AboutSupportTest)
#include "tst_aboutsupport.moc"
