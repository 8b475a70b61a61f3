/*
 * Exercises the onboarding diagnostics log against real files in temporary folders. A test builds
 * a log from a folder and a virtual clock, writes through log() or logSnapshotIfChanged(), and
 * reads the result back through lines() or straight from disk. The folder is declared before the
 * log, so the log is gone before the folder is deleted. Two tests cover the static identity
 * helpers and need neither folder nor clock.
 */
#include "features/onboarding/PermissionsOnboardingDiagnostics.h"
#include "platform/fake/VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestOnboardingDiagnostics : public QObject {
    Q_OBJECT

private slots:
    void linesAreWellFormed()
    {
        QTemporaryDir folder;
        VirtualTime time;
        // The 480 ms must not show up: the stamp expected below is 09:15:02Z, in whole seconds and
        // UTC.
        time.setWallTime(QDateTime(QDate(2026, 1, 31), QTime(9, 15, 2, 480), Qt::UTC));
        PermissionsOnboardingDiagnostics log(folder.path(), time);
        log.log(QStringLiteral("first"));
        // The line break has to become a space, otherwise one call would read back as two lines.
        // The ü checks that writing and reading use the same encoding.
        log.log(QStringLiteral("two\nlines ünicode"));
        QCOMPARE(log.lines(), (QStringList{"2026-01-31T09:15:02Z  first", "2026-01-31T09:15:02Z  two lines ünicode"}));
        // QFile::permissions() also reports the current user's rights as separate User bits. The
        // mask removes them, so what is compared is plain mode 0600.
        const QFileDevice::Permissions modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                  | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(log.filePath()) & modeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void snapshotLineOnlyOnChange()
    {
        QTemporaryDir folder;
        VirtualTime time;
        PermissionsOnboardingDiagnostics log(folder.path(), time);
        log.logSnapshotIfChanged({false, false}); // the first is always logged
        log.logSnapshotIfChanged({false, false});
        log.logSnapshotIfChanged({true, false});
        log.logSnapshotIfChanged({true, false});
        // Of the four calls, the first is logged as the first and the third as a change; the
        // second and fourth repeat the snapshot before them. That leaves two lines.
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), 2);
        // cd is either eight lower-case hex digits or a lone question mark, the same two forms
        // that identityPrefix() gives.
        const QRegularExpression shape(
            QStringLiteral("^\\S+Z  snapshot IM=(true|false) AX=(true|false) cd=([0-9a-f]{8}|\\?) path=/.+$"));
        for (const QString& line : lines)
            QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));
        // The snapshot {true, false} must come out as IM=true AX=false, which fixes the order of
        // its two members.
        QVERIFY(lines[1].contains(QStringLiteral("IM=true AX=false")));
        // The path comes last on the line, so it can contain spaces and still be told apart from
        // the other fields.
        QVERIFY(lines[1].endsWith(QStringLiteral("path=") + QCoreApplication::applicationFilePath()));
    }

    void buildIdentity_data()
    {
        QTest::addColumn<QByteArray>("note");
        QTest::addColumn<QString>("prefix");
        // Twenty bytes go in and the first four come out as hex: a1 b2 c3 d4 gives a1b2c3d4.
        QTest::newRow("sha1 build id") << QByteArray::fromHex("a1b2c3d4e5f60718293a4b5c6d7e8f9011223344") << "a1b2c3d4";
        // The smallest note that yields a prefix. The leading 00 must stay, or the result would be
        // shorter than eight digits.
        QTest::newRow("exactly four bytes") << QByteArray::fromHex("00ff10ab") << "00ff10ab";
        // Three bytes would make just six digits, so the answer is the question mark and not a
        // shortened prefix.
        QTest::newRow("too short") << QByteArray::fromHex("a1b2c3") << "?";
        QTest::newRow("none") << QByteArray() << "?";
    }
    void buildIdentity()
    {
        QFETCH(QByteArray, note);
        QFETCH(QString, prefix);
        QCOMPARE(PermissionsOnboardingDiagnostics::identityPrefix(note), prefix);
    }

    void thisBuildHasAnIdentity()
    {
        // Both forms pass, so the test does not depend on whether this binary carries an identity.
        const QString prefix = PermissionsOnboardingDiagnostics::buildIdentityPrefix();
        QVERIFY2(QRegularExpression(QStringLiteral("^([0-9a-f]{8}|\\?)$")).match(prefix).hasMatch(), qPrintable(prefix));
    }

    void onlyARegularFileIsWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("directory") << "directory";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("symlink elsewhere") << "symlink";
    }
    void onlyARegularFileIsWritten()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        VirtualTime time;
        PermissionsOnboardingDiagnostics log(folder.path(), time);
        // The obstacle is placed after the log is constructed. mkdir, mkfifo and link all fail on
        // an existing path, so this also requires that the constructor leaves the file uncreated.
        const QString path = log.filePath();
        const QString target = elsewhere.filePath(QStringLiteral("target"));
        if (kind == "directory")
            QVERIFY(QDir().mkdir(path));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else {
            // The target holds known bytes, so appending to it or truncating it through the link
            // would be noticed at the end.
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
            file.close();
            QVERIFY(QFile::link(target, path));
        }
        log.log(QStringLiteral("line")); // returns at once: a FIFO is opened without blocking
        log.log(QStringLiteral("line"));
        // Reading has to refuse the path too: if lines() followed the symlink, it would return
        // "keep" as a line.
        QVERIFY(log.lines().isEmpty());
        if (kind == "symlink") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("keep"));
        }
    }

    void rollsOverPastItsBound()
    {
        QTemporaryDir folder;
        VirtualTime time;
        PermissionsOnboardingDiagnostics log(folder.path(), time);
        {
            // The inner scope closes the file, so its bytes are on disk before the log looks at
            // the size.
            QFile file(log.filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Ten bytes of room remain. The next line needs at least 37: a 20-character stamp, two
            // spaces and 15 characters of text.
            file.write(QByteArray(PermissionsOnboardingDiagnostics::maximumBytes - 10, 'x'));
        }
        log.log(QStringLiteral("after the bound"));
        // A single line means the new file was started empty and lines() does not read the
        // rolled-over one.
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().endsWith(QStringLiteral("after the bound")));
        const QFileInfo previous(QDir(folder.path()).filePath(PermissionsOnboardingDiagnostics::previousFileName));
        // The old content moves over whole; its size is the same as before the call.
        QCOMPARE(previous.size(), PermissionsOnboardingDiagnostics::maximumBytes - 10);
    }

    void unwritableFolderDisablesTheLog()
    {
        VirtualTime time;
        // Directories cannot be created under /proc, so the log has no place to write and must
        // carry on quietly.
        PermissionsOnboardingDiagnostics log(QStringLiteral("/proc/kalvor-cannot-exist"), time);
        log.log(QStringLiteral("nothing"));
        QVERIFY(log.lines().isEmpty());
        // Without a folder the path stays empty, rather than becoming a bare file name that would
        // land in the working directory.
        PermissionsOnboardingDiagnostics none(QString(), time);
        none.log(QStringLiteral("nothing"));
        QVERIFY(none.filePath().isEmpty());
    }
};

// The generated main creates a QCoreApplication, which applicationFilePath() above relies on.
QTEST_GUILESS_MAIN(TestOnboardingDiagnostics)
#include "tst_onboardingdiagnostics.moc"
