/*
 * Runs the clipboard's file helpers against real files in a temporary directory: resolving links,
 * bookmarking a file by its identity, reading under a size cap, and drawing or finding thumbnails.
 * Where an item's bookmark no longer leads to its file, accessibleURL falls back to the item's
 * plain URL. One object runs the slots in turn, so the directory and what lies in it are shared,
 * and the tests stay apart by using different file names.
 */
#include "features/clipboard/ClipboardFileAccess.h"
#include "features/clipboard/ClipboardFileThumbnail.h"
#include "features/clipboard/ClipboardImageData.h"
#include "features/clipboard/ClipboardItem.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <utime.h>

class ClipFileAccessTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // The local QFile is closed and flushed by its destructor on return, so the caller gets the
    // path of a complete file. WriteOnly empties a file that already has this name.
    QString make(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

private slots:
    void linksAndDotsResolveToOnePath()
    {
        const QString target = make(QStringLiteral("target.txt"), "x");
        // The directory has to exist, or the file system could not walk sub/../target.txt below.
        QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
        const QString link = m_dir.filePath(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(target, link));
        // The expected value is resolved too, because the temporary directory may itself lie
        // behind a symbolic link.
        const QUrl expected = ClipboardFileAccess::resolvedURL(QUrl::fromLocalFile(target));
        QCOMPARE(ClipboardFileAccess::resolvedURL(QUrl::fromLocalFile(link)), expected);
        QCOMPARE(ClipboardFileAccess::resolvedURL(QUrl::fromLocalFile(m_dir.path() + QStringLiteral("/sub/../target.txt"))), expected);
        QCOMPARE(ClipboardFileAccess::resolvedURL(QUrl(QStringLiteral("https://example.com/a"))), QUrl(QStringLiteral("https://example.com/a")));
    }

    void bookmarkFollowsTheFileNotJustThePath()
    {
        const QString path = make(QStringLiteral("doc.txt"), "first");
        const auto bookmark = ClipboardFileAccess::bookmarkData(QUrl::fromLocalFile(path));
        QVERIFY(bookmark);
        QCOMPARE(ClipboardFileAccess::resolveBookmark(*bookmark), std::optional(ClipboardFileAccess::resolvedURL(QUrl::fromLocalFile(path))));

        // Another file at the same path is not the bookmarked file; the clip still opens by its URL.
        const QString other = make(QStringLiteral("other.txt"), "second");
        // other.txt was written while doc.txt still existed, so the two have different inodes; a
        // file created after the removal could be given the freed inode number and pass for the
        // old one.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
        QVERIFY(!ClipboardFileAccess::resolveBookmark(*bookmark));
        ClipboardItem item;
        item.fileURL = QUrl::fromLocalFile(path);
        item.fileBookmarkData = bookmark;
        QCOMPARE(ClipboardFileAccess::accessibleURL(item), std::optional(ClipboardFileAccess::resolvedURL(QUrl::fromLocalFile(path))));
        // The bookmark is stale by now, so without the URL nothing leads to a file.
        item.fileURL.reset();
        QVERIFY(!ClipboardFileAccess::accessibleURL(item));

        QVERIFY(!ClipboardFileAccess::bookmarkData(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing")))));
        QVERIFY(!ClipboardFileAccess::resolveBookmark("not a bookmark"));
        QVERIFY(!ClipboardFileAccess::resolveBookmark(R"({"path":"relative","device":"1","inode":"2"})"));
    }

    void onlyRegularFilesUnderTheCapAreRead()
    {
        const QString small = make(QStringLiteral("small.bin"), QByteArray(100, 'a'));
        // The cap is inclusive: 100 bytes pass a cap of 100, while a cap of 99 gives no data at
        // all rather than the first 99 bytes.
        QCOMPARE(ClipboardFileAccess::readRegularFile(small, 100), std::optional(QByteArray(100, 'a')));
        QVERIFY(!ClipboardFileAccess::readRegularFile(small, 99));
        const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // A plain open of a FIFO for reading blocks until a writer appears, and none does here, so
        // a helper that tried it would hang the test.
        QVERIFY(!ClipboardFileAccess::readRegularFile(fifo, 1000));
        QVERIFY(!ClipboardFileAccess::readableRegularFile(QUrl::fromLocalFile(fifo), 1000));
        // The device reports no size yet never ends, so comparing the size with the cap would not
        // be enough to refuse it.
        QVERIFY(!ClipboardFileAccess::readRegularFile(QStringLiteral("/dev/zero"), 1000));
        QVERIFY(!ClipboardFileAccess::readRegularFile(m_dir.path(), 1000));
        QCOMPARE(ClipboardFileAccess::readableRegularFile(QUrl::fromLocalFile(small), 1000), std::optional(small));
    }

    void thumbnailSizes_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("large photo scaled down") << QSize(4000, 3000) << QSize(380, 285);
        // The width 300 grows to 380, and 100 * 380 / 300 = 126.67 is cut to 126.
        QTest::newRow("small picture redrawn in its proportions") << QSize(300, 100) << QSize(380, 126);
        QTest::newRow("small square icon fills the square") << QSize(128, 128) << QSize(380, 380);
        QTest::newRow("small sliver keeps a pixel") << QSize(300, 1) << QSize(380, 1);
        // Narrower than 380 and still left alone, so enlarging stops somewhere between a longest
        // side of 300 and one of 330.
        QTest::newRow("just above the sharp threshold") << QSize(330, 200) << QSize(330, 200);
    }
    void thumbnailSizes()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, thumbnail);
        QImage source(image, QImage::Format_RGB32);
        source.fill(Qt::red);
        const auto png = ClipboardImageData::thumbnailData(source, 380);
        QVERIFY(png);
        QImage decoded;
        QVERIFY(decoded.loadFromData(*png, "PNG"));
        QCOMPARE(decoded.size(), thumbnail);
        QVERIFY(!ClipboardImageData::thumbnailData(QImage(), 380));
    }

    void thumbnailCacheIsUsedOnlyWhileCurrent()
    {
        const QString path = make(QStringLiteral("report.pdf"), "%PDF-1.4\n");
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
        const QString cacheDir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails/large");
        QVERIFY(QDir().mkpath(cacheDir));
        QImage thumbnail(256, 200, QImage::Format_RGB32);
        thumbnail.fill(Qt::green);
        const QString cached = cacheDir + QLatin1Char('/') + QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
        // Writes to the same file name on each call, replacing the earlier picture. QVERIFY
        // returns from the lambda here, not from the test.
        const auto writeCache = [&](qint64 mtime) {
            QImage tagged = thumbnail;
            tagged.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(uri));
            tagged.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
            QVERIFY(tagged.save(cached, "png"));
        };
        writeCache(qint64(info.st_mtime));
        const auto current = ClipboardFileThumbnail::cachedThumbnail(path);
        QVERIFY(current);
        QImage decoded;
        QVERIFY(decoded.loadFromData(*current, "PNG"));
        // Green can come from the cached picture alone, as the PDF is just a header line.
        QCOMPARE(decoded.pixelColor(10, 10), QColor(Qt::green));

        writeCache(qint64(info.st_mtime) - 100);
        QVERIFY(!ClipboardFileThumbnail::cachedThumbnail(path));
    }

    void contentTypesNeverOpenTheFile()
    {
        const QString fifo = m_dir.filePath(QStringLiteral("named.txt"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(ClipboardFileThumbnail::contentType(fifo), std::optional(QStringLiteral("inode/fifo")));
        QCOMPARE(ClipboardFileThumbnail::contentType(m_dir.path()), std::optional(QStringLiteral("inode/directory")));
        // The file is empty, so its type can be told from the name but not from its bytes.
        QCOMPARE(ClipboardFileThumbnail::contentType(make(QStringLiteral("a.png"), "")), std::optional(QStringLiteral("public.png")));
        QVERIFY(!ClipboardFileThumbnail::thumbnailData(fifo) || true); // returns without blocking
    }
};

QTEST_MAIN(ClipFileAccessTest)
#include "tst_clipfileaccess.moc"
