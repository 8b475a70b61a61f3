/*
 * Exercises content-type lookup from three sides: identifiers, files on disk and clipboard items.
 * Identifier checks are table-driven, with a `_data` slot filling rows that Qt Test feeds one at a
 * time to the slot of the same name. The file check builds its own temporary directory and asks by
 * name and by content, once on the main thread and then on a separate one, because the two threads
 * are expected to get different answers. The clip checks build an item from a path and a recorded
 * type and ask whether it can be played.
 */
#include "features/clipboard/ClipboardItemContentType.h"
#include "platform/ContentTypes.h"
#include "platform/PasteboardTypes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <future>
#include <sys/stat.h>

using Category = ContentTypes::Category;
// Makes the enum known to Qt's metatype system, through which the Category column is stored and
// fetched back.
Q_DECLARE_METATYPE(ContentTypes::Category)

// Content types answered from the installed MIME database, as the application uses it.
class ContentTypesTest : public QObject {
    Q_OBJECT
private slots:
    // The identifiers mix uniform type identifiers with MIME names, since both must be accepted.
    // Several appear twice, once with a category they belong to and once with one they must stay
    // out of, so a lookup that is too generous fails as well.
    void identifiersConform_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<Category>("category");
        QTest::addColumn<bool>("conforms");
        // Takes plain C strings so that the shared constants and literal names go into a row the
        // same way.
        const auto row = [](const char* name, const char* identifier, Category category, bool conforms) {
            QTest::newRow(name) << QString::fromLatin1(identifier) << category << conforms;
        };
        row("pdf identifier", PasteboardTypes::pdf, Category::Pdf, true);
        row("pdf MIME as is", "application/pdf", Category::Pdf, true);
        row("pdf is no text", PasteboardTypes::pdf, Category::Text, false);
        row("movie", PasteboardTypes::movie, Category::Movie, true);
        row("movie is playable", PasteboardTypes::movie, Category::AudioVisual, true);
        row("video", ContentTypes::video, Category::Movie, true);
        row("audio is playable", ContentTypes::audio, Category::AudioVisual, true);
        // Audio and movie types both count as AudioVisual, but audio must not leak into Movie, so
        // the playable check cannot be built on Movie alone.
        row("audio is no movie", ContentTypes::audio, Category::Movie, false);
        row("mpeg-4", ContentTypes::mpeg4Movie, Category::Movie, true);
        row("quicktime", ContentTypes::quickTimeMovie, Category::Movie, true);
        row("matroska MIME", "video/x-matroska", Category::AudioVisual, true);
        row("ogg audio MIME", "audio/ogg", Category::Audio, true);
        row("json", "public.json", Category::Json, true);
        row("json is no source code", "public.json", Category::SourceCode, false);
        row("source code", ContentTypes::sourceCode, Category::SourceCode, true);
        row("source code is text", ContentTypes::sourceCode, Category::Text, true);
        row("swift source (a MIME name the database lacks)", PasteboardTypes::swiftSource, Category::SourceCode, true);
        row("swift source is text", PasteboardTypes::swiftSource, Category::Text, true);
        // The database has no such subtype, so the answer has to come from the "video/" part of
        // the name. The unknown "application/" name in the last row gives no such hint and must
        // match nothing.
        row("unknown video MIME by its name", "video/x-kalvor-unknown", Category::Movie, true);
        row("python script", "public.python-script", Category::SourceCode, true);
        row("c source MIME", "text/x-csrc", Category::SourceCode, true);
        row("c source is text by inheritance", "text/x-csrc", Category::Text, true);
        row("plain text is no code", PasteboardTypes::utf8PlainText, Category::SourceCode, false);
        row("png", PasteboardTypes::png, Category::Image, true);
        // The part after the semicolon has to be ignored, or the name would match no type.
        row("image MIME with parameters", "image/png; charset=binary", Category::Image, true);
        row("xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", Category::Spreadsheet, true);
        row("ods", "application/vnd.oasis.opendocument.spreadsheet", Category::Spreadsheet, true);
        row("csv", "text/csv", Category::Spreadsheet, true);
        row("pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation", Category::Presentation, true);
        row("odp", "application/vnd.oasis.opendocument.presentation", Category::Presentation, true);
        row("zip", "application/zip", Category::Archive, true);
        row("tar.gz", "application/x-compressed-tar", Category::Archive, true);
        // A docx file is a zip container, so following parent types without an exception would
        // classify a document as an archive.
        row("docx is no archive", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", Category::Archive, false);
        row("folder", "inode/directory", Category::Folder, true);
        // Malformed and empty identifiers must answer false for the category asked.
        row("garbage", "%%%not a type", Category::Text, false);
        row("empty", "", Category::Image, false);
        row("unknown MIME", "application/x-kalvor-unknown", Category::Archive, false);
    }
    void identifiersConform()
    {
        QFETCH(QString, identifier);
        QFETCH(Category, category);
        QFETCH(bool, conforms);
        QCOMPARE(ContentTypes::conforms(identifier, category), conforms);
    }

    void preferredExtensions_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("extension"); // empty: none
        QTest::newRow("pdf") << QString(PasteboardTypes::pdf) << "pdf";
        QTest::newRow("jpeg") << QString(PasteboardTypes::jpeg) << "jpg";
        QTest::newRow("mpeg-4") << QString(ContentTypes::mpeg4Movie) << "mp4";
        // The expected extension is "qt" and not the more familiar "mov", so code that names files
        // from this answer must be ready for it.
        QTest::newRow("quicktime") << QString(ContentTypes::quickTimeMovie) << "qt";
        QTest::newRow("json") << "public.json"
                              << "json";
        QTest::newRow("MIME as is") << "application/zip"
                                    << "zip";
        QTest::newRow("abstract movie has none") << QString(PasteboardTypes::movie) << "";
        // An identifier of 102,400 characters must simply yield no extension.
        QTest::newRow("100 KB of garbage") << QString(100 * 1024, QLatin1Char('x')) << "";
    }
    void preferredExtensions()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, extension);
        // A missing extension becomes a null QString, which compares equal to the empty string
        // used in the table.
        QCOMPARE(ContentTypes::preferredExtension(identifier).value_or(QString()), extension);
    }

    // By name on the GUI thread (no file needed), by content off it; special files are typed
    // by what they are and never opened for reading in a way that blocks.
    void filesByNameAndByContent()
    {
        QTemporaryDir dir;
        // With no extension in the name, the PDF can be recognised only by its leading "%PDF-"
        // bytes.
        const QString pdfWithoutName = dir.filePath("report-without-extension");
        {
            QFile file(pdfWithoutName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n");
        }
        // The name says video but the file is a named pipe. Opening a pipe for reading normally
        // blocks until a writer appears, and none ever does here, so a lookup that opened it that
        // way would hang the test.
        const QString fifo = dir.filePath("movie.mp4");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

        // This file is never created, which shows that the lookup by name does not depend on the
        // file existing.
        QVERIFY(ContentTypes::conforms(ContentTypes::typeOfFileByName(dir.filePath("never-written.webm")), Category::Movie));
        QVERIFY(!ContentTypes::conforms(ContentTypes::typeOfFileByName(pdfWithoutName), Category::Pdf));
        // On the GUI thread the content is not read.
        QVERIFY(!ContentTypes::conforms(ContentTypes::typeOfFileByContent(pdfWithoutName), Category::Pdf));

        // Runs the lookup by content away from the main thread and waits for the result. The
        // explicit async policy matters: a deferred task would run inside get(), on the very
        // thread the lookup treats differently.
        const auto offThread = [](const QString& path) {
            // A thread of its own (a pool's task may be run by the thread that waits for it).
            return std::async(std::launch::async, [path] { return ContentTypes::typeOfFileByContent(path); }).get();
        };
        QVERIFY(ContentTypes::conforms(offThread(pdfWithoutName), Category::Pdf));
        QCOMPARE(offThread(fifo).name(), QStringLiteral("inode/fifo"));
        QCOMPARE(offThread(dir.path()).name(), QStringLiteral("inode/directory"));
        // With no content to read, the lookup has to fall back on the extension.
        QVERIFY(ContentTypes::conforms(offThread(dir.filePath("missing.mp4")), Category::Movie));
    }

    // The paths are not created by the test, so the answers must come from the file name and the
    // recorded type. An extension counts whatever its case, and the recorded type decides when the
    // name has none or there is no file.
    void clipsByFileNameAndRecordedType_data()
    {
        QTest::addColumn<QString>("file"); // empty: no file
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<bool>("playable");
        QTest::newRow("webm file") << "/m/clip.webm"
                                   << "" << true;
        QTest::newRow("MOV in capitals") << "/m/CLIP.MOV"
                                         << "" << true;
        QTest::newRow("mp3 file") << "/m/song.mp3"
                                  << "" << true;
        QTest::newRow("pdf file") << "/m/a.pdf"
                                  << "com.adobe.pdf" << false;
        QTest::newRow("no extension, movie type") << "/m/clip"
                                                  << "public.movie" << true;
        QTest::newRow("text clip, audio type") << ""
                                               << "public.audio" << true;
        QTest::newRow("text clip") << ""
                                   << "public.utf8-plain-text" << false;
    }
    void clipsByFileNameAndRecordedType()
    {
        QFETCH(QString, file);
        QFETCH(QString, contentType);
        QFETCH(bool, playable);
        ClipboardItem item;
        // An empty path makes a text clip, so the "audio type" row shows that a clip can be
        // playable without being a file.
        item.kind = file.isEmpty() ? ClipboardItem::Kind::Text : ClipboardItem::Kind::File;
        if (!file.isEmpty())
            item.fileURL = QUrl::fromLocalFile(file);
        // An empty column leaves the type as a new item has it, which tests an unrecorded type and
        // not an empty one.
        if (!contentType.isEmpty())
            item.contentUTI = contentType;
        QCOMPARE(ClipboardItemContentType::isPlayableMedia(item), playable);
    }
};

// No GUI application is created; the slots run on the main thread, which is the one the file test
// calls the GUI thread.
QTEST_GUILESS_MAIN(ContentTypesTest)
#include "tst_contenttypes.moc"
