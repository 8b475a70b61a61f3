/*
 * Runs the settings store on files in temporary folders and inspects what it leaves on disk:
 * modes, inodes, contents and the names of files kept aside. Most tests prepare a file, let one
 * store open, change and sync it, then open a second store on the same path, because only a fresh
 * reader proves that a value came from the file and not from memory. Several put the first store
 * in its own scope so that it is destroyed before the disk is examined.
 */
#include "platform/linux/SettingsFileStore.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {
// Uses lstat so that a link is measured itself and not its target. The mask drops the file type
// and keeps the permission bits, and a missing path gives 0, which matches none of the modes the
// tests expect.
mode_t modeOf(const QString& path)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Folders are listed because one standing at the settings path is moved aside too, and System is
// needed for dangling links, which QDir otherwise leaves out.
QStringList keptAside(const QString& folder)
{
    return QDir(folder).entryList({"Kalvor.conf.corrupt-*"}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}
} // namespace

// The preferences file is private to its user and never lost: links, garbage and foreign files
// are kept aside before anything is written.
class SettingsFileStoreTest : public QObject {
    Q_OBJECT
private slots:
    void folderAndFileArePrivate_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("created") << false;
        QTest::newRow("existing with open modes") << true;
    }
    void folderAndFileArePrivate()
    {
        QFETCH(bool, existing);
        QTemporaryDir dir;
        const QString folder = dir.filePath("config/Kalvor");
        const QString path = folder + "/Kalvor.conf";
        if (existing) {
            QVERIFY(QDir().mkpath(folder));
            // Set explicitly, since the modes of a new folder or file depend on the umask of
            // whoever runs the test.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
            writeFile(path, "[General]\nkalvor.hoverEnabled=false\n");
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        }
        {
            SettingsFileStore store(path);
            // Opening the store is enough to tighten the folder, from 0755 to 0700 in the existing
            // case, before any value is set.
            QCOMPARE(modeOf(folder), mode_t(0700));
            // Private before the first write: that write replaces the file with one of its mode.
            QCOMPARE(modeOf(path), mode_t(0600));
            if (existing) {
                // Tightening the modes must not cost the content: the old value is still readable.
                QCOMPARE(store.boolValue("kalvor.hoverEnabled"), std::optional<bool>(false));
            }
            store.setValue("kalvor.panelWidth", 600.0);
            store.sync();
            QVERIFY(!store.lastSyncFailed());
            QCOMPARE(modeOf(path), mode_t(0600));
        }
        // Looked at once more after the store is gone, so that nothing done while closing it can
        // loosen the mode unnoticed.
        QCOMPARE(modeOf(path), mode_t(0600));
        QVERIFY(keptAside(folder).isEmpty());
    }

    // Values written again unchanged (each launch confirms its defaults) leave the file as it is:
    // the toolkit would rewrite it and wait for the disk. A changed value is written.
    void unchangedValuesLeaveTheFileAlone_data()
    {
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("again");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("the same flag") << QVariant(false) << QVariant(false) << false;
        QTest::newRow("the same number") << QVariant(42) << QVariant(42) << false;
        QTest::newRow("the same text") << QVariant(QStringLiteral("a b")) << QVariant(QStringLiteral("a b")) << false;
        QTest::newRow("the same list") << QVariant(QStringList{"a", "b"}) << QVariant(QStringList{"a", "b"}) << false;
        QTest::newRow("a flag turned") << QVariant(false) << QVariant(true) << true;
        QTest::newRow("another number") << QVariant(42) << QVariant(43) << true;
        // An INI file holds text, so 42 is read back as "42" at the next launch. Writing "42" over
        // it must count as no change.
        QTest::newRow("the number as text") << QVariant(42) << QVariant(QStringLiteral("42")) << false;
        QTest::newRow("a list changed") << QVariant(QStringList{"a", "b"}) << QVariant(QStringList{"a"}) << true;
    }
    void unchangedValuesLeaveTheFileAlone()
    {
        QFETCH(QVariant, first);
        QFETCH(QVariant, again);
        QFETCH(bool, rewritten);
        QTemporaryDir dir;
        const QString path = dir.filePath("Kalvor.conf");
        {
            // This store is closed before the inode is taken, so no late write of its own can be
            // mistaken for one by the second store.
            SettingsFileStore store(path);
            store.setValue("kalvor.value", first);
            store.sync();
        }
        // The file is replaced on each write: its inode tells whether it was written.
        const auto inode = [&] {
            struct stat st { };
            // Zero stands for a file that is not there, which is why the first reading is checked
            // to be nonzero before it is compared.
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        const ino_t before = inode();
        QVERIFY(before != 0);
        // Read back from the file this time, as at the next launch.
        SettingsFileStore store(path);
        store.setValue("kalvor.value", again);
        // Removing a key that does not exist is no change either: in the rows that expect no
        // rewrite, this call must leave the inode alone as well.
        store.remove("kalvor.missing");
        store.sync();
        QCOMPARE(inode() != before, rewritten);
        QVERIFY(!store.lastSyncFailed());
        SettingsFileStore reread(path);
        // Compared as text because the types are lost in the file: a flag comes back as the word
        // "true" or "false".
        QCOMPARE(reread.value("kalvor.value").toString(), again.toString());
        // A list of two has no single text form and toString gives an empty string for it, so the
        // check above would pass for any such list. Lists are therefore compared item by item.
        if (again.typeId() == QMetaType::QStringList)
            QCOMPARE(reread.value("kalvor.value").toStringList(), again.toStringList());
    }

    // Changes are answered from memory at once and reach the file without a sync, the last of a
    // burst winning; removing a group removes its keys, in memory as in the file.
    void changesReachTheFileWithoutASync()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Kalvor.conf");
        SettingsFileStore store(path);
        // The last round has i = 199, which is odd, so "Clipboard" is the value that must win.
        for (int i = 0; i < 200; ++i)
            store.setValue("kalvor.lastActivePanelTab", i % 2 ? "Clipboard" : "Tasks");
        store.setValue("pane/width", 320);
        store.setValue("pane/height", 200);
        store.setValue("kalvor.shown", true);
        // Names the group and not a key: both pane/width and pane/height have to go, although they
        // may not have reached the file yet.
        store.remove("pane");
        QCOMPARE(store.value("kalvor.lastActivePanelTab").toString(), QString("Clipboard"));
        QCOMPARE(store.keys(), (QStringList{"kalvor.lastActivePanelTab", "kalvor.shown"}));

        const auto fileText = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // All three conditions must hold in one reading of the file: the last value of the burst,
        // the flag set after it, and no trace of the removed group.
        const auto written = [&] {
            const QByteArray text = fileText();
            return text.contains("kalvor.lastActivePanelTab=Clipboard") && text.contains("kalvor.shown=true")
                   && !text.contains("width");
        };
        QTRY_VERIFY_WITH_TIMEOUT(written(), 5000);
        QCOMPARE(modeOf(path), mode_t(0600));
        // Opened while the first store is still alive, so what it lists can only have come through
        // the file.
        SettingsFileStore reread(path);
        QCOMPARE(reread.keys(), store.keys());
    }

    void unusableFileIsKeptAsideBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("keptAside");
        QTest::newRow("valid") << QByteArray("[General]\nkalvor.hoverEnabled=false\n") << false;
        QTest::newRow("comments and continuation")
            << QByteArray("; hand edited\n[General]\nkalvor.text=a \\\n  b\n\n") << false;
        // An empty file is a usable one without values, so nothing is kept aside.
        QTest::newRow("empty") << QByteArray() << false;
        // The length is given because the bytes contain zeros, at which a plain literal would end.
        // The literal is split since E is a hex digit and would be read as part of the escape
        // before it.
        QTest::newRow("binary") << QByteArray("\x7f"
                                              "ELF\x02\x01\x01\0\0\0",
                                              10)
                                << true;
        QTest::newRow("invalid utf-8") << QByteArray("[General]\nkalvor.text=\xff\xfe\n") << true;
        QTest::newRow("unclosed section") << QByteArray("[General\nkalvor.hoverEnabled=false\n") << true;
        QTest::newRow("prose") << QByteArray("this is not a settings file\nat all\n") << true;
        QTest::newRow("json") << QByteArray("{\"kalvor.hoverEnabled\": false}\n") << true;
        // Well formed, so it is refused for its size alone: a single value of 2 * 1024 * 1024 =
        // 2097152 bytes.
        QTest::newRow("too large") << QByteArray("[General]\nkalvor.text=" + QByteArray(2 * 1024 * 1024, 'a') + "\n")
                                   << true;
    }
    void unusableFileIsKeptAsideBeforeAnythingIsWritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, keptAside);
        QTemporaryDir dir;
        const QString path = dir.filePath("Kalvor.conf");
        writeFile(path, content);
        // Must exist before the store does, or a refusal logged while opening would be missed.
        LogCapture logs;
        {
            SettingsFileStore store(path);
            store.setValue("kalvor.hoverEnabled", true);
            store.sync();
            QVERIFY(!store.lastSyncFailed());
            QCOMPARE(!store.keptAsidePath().isEmpty(), keptAside);
        }
        // The fetched flag of the same name hides the helper here, hence the leading colons.
        const QStringList aside = ::keptAside(dir.path());
        QCOMPARE(aside.size(), keptAside ? 1 : 0);
        const QStringList refusals = logs.messagesContaining("Refused the settings file Kalvor.conf");
        // One refusal for the whole life of the store: the later write and sync must not report it
        // again.
        QCOMPARE(refusals.size(), keptAside ? 1 : 0);
        QVERIFY(logs.messagesContaining("Failed to save settings").isEmpty());
        if (keptAside) {
            QFile original(dir.filePath(aside.first()));
            QVERIFY(original.open(QIODevice::ReadOnly));
            // The user's bytes survive exactly, garbage included, and the copy is made private
            // although the file was written with default modes.
            QCOMPARE(original.readAll(), content);
            QCOMPARE(modeOf(original.fileName()), mode_t(0600));
            // The log has to name the file kept aside, so that its user can find it again.
            QVERIFY(refusals.first().contains(aside.first()));
        }
        SettingsFileStore reread(path);
        // Holds in every row: the write lands either in the accepted file, where it replaces an
        // earlier false, or in a fresh one.
        QCOMPARE(reread.boolValue("kalvor.hoverEnabled"), std::optional<bool>(true));
    }

    void linkedOrForeignFileIsRefusedAndItsTargetUntouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a file") << "link";
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("folder") << "folder";
    }
    void linkedOrForeignFileIsRefusedAndItsTargetUntouched()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("Kalvor.conf");
        const QString target = dir.filePath("elsewhere.conf");
        const QByteArray targetContent("[General]\nkalvor.hoverEnabled=false\n");
        if (kind == "link") {
            writeFile(target, targetContent);
            QVERIFY(QFile::link(target, path));
        } else if (kind == "dangling") {
            QVERIFY(QFile::link(dir.filePath("missing.conf"), path));
        } else {
            QVERIFY(QDir().mkpath(path));
        }
        LogCapture logs;
        {
            SettingsFileStore store(path);
            // The target of the link says false, so any value here would mean that the store had
            // read through the link.
            QVERIFY(!store.boolValue("kalvor.hoverEnabled").has_value());
            store.setValue("kalvor.hoverEnabled", true);
            store.sync();
        }
        QCOMPARE(logs.messagesContaining("Refused the settings file Kalvor.conf").size(), 1);
        const QFileInfo now(path);
        QVERIFY(now.isFile());
        // isFile follows links and would also be true for a link to a file, so this check is what
        // shows that a real file took its place.
        QVERIFY(!now.isSymLink());
        QCOMPARE(::keptAside(dir.path()).size(), 1);
        if (kind == "link") {
            QFile untouched(target);
            QVERIFY(untouched.open(QIODevice::ReadOnly));
            QCOMPARE(untouched.readAll(), targetContent);
        }
        // Writing through the dangling link would have created its target.
        if (kind == "dangling")
            QVERIFY(!QFileInfo::exists(dir.filePath("missing.conf")));
    }
};

QTEST_GUILESS_MAIN(SettingsFileStoreTest)
#include "tst_settingsfilestore.moc"
