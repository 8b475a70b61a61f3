// The file-picture helper process as built, against files this test makes: a PDF's first page, a
// video's first frame, files it must not open, and a helper that crashes, hangs or grows past its
// memory cap (each such request ends with nothing and the next one is served by a new helper).
#include "platform/linux/HelperProcessFileThumbnailRenderer.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>

namespace {
using Kind = FileThumbnailRenderer::Kind;

QImage wait(QFuture<QImage> future, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!future.isFinished() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.isFinished() && future.resultCount() > 0 ? future.result() : QImage();
}

// A two-page A4 document whose first page is a dark band on white.
bool writePdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    painter.fillRect(QRect(0, 0, writer.width(), writer.height() / 3), Qt::darkBlue);
    painter.drawText(QPointF(100, writer.height() / 2), QStringLiteral("Quarterly report"));
    writer.newPage();
    painter.drawText(QPointF(100, 100), QStringLiteral("Page two"));
    return true;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

int darkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return count;
}
} // namespace

class FileThumbnailHelperTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    HelperProcessFileThumbnailRenderer::Limits quickLimits() const
    {
        HelperProcessFileThumbnailRenderer::Limits limits;
        limits.timeoutMs = 8000; // room for a sanitizer build's start-up
        limits.videoTimeoutMs = 20000;
        return limits;
    }
    QString pdfPath(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        if (!QFileInfo::exists(path))
            writePdf(path);
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(QFileInfo(QStringLiteral(KALVOR_THUMBNAILER)).isExecutable()); }

    // Page 1 fitted into the box, drawn, with the page's aspect; a name with a line break is fine.
    void aPdfGivesItsFirstPage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "report.pdf";
        QTest::newRow("line break and spaces") << "quarterly\nreport final.pdf";
    }
    void aPdfGivesItsFirstPage()
    {
        QFETCH(QString, name);
        HelperProcessFileThumbnailRenderer helper(QStringLiteral(KALVOR_THUMBNAILER), quickLimits());
        const QImage page = wait(helper.render(pdfPath(name), Kind::PdfPage, QSize(184, 184)));
        QVERIFY(!page.isNull());
        QVERIFY(page.width() <= 184 && page.height() <= 184);
        QCOMPARE(page.height(), 184);
        QVERIFY(std::abs(double(page.width()) / page.height() - 210.0 / 297.0) < 0.02);
        QVERIFY(darkPixels(page) > 100); // the band: not a blank page
    }

    // Any page of a PDF, with the page count; past the last page, or from a file that is no PDF,
    // nothing. The helper keeps the document open between pages and sees the file replaced.
    void pdfPagesComeWithTheirCount()
    {
        HelperProcessFileThumbnailRenderer helper(QStringLiteral(KALVOR_THUMBNAILER), quickLimits());
        const QString path = pdfPath(QStringLiteral("pages.pdf"));
        const auto page = [&helper, &path](int index) {
            QFuture<FileThumbnailRenderer::PdfPage> future = helper.renderPdfPage(path, index, QSize(300, 2400));
            QElapsedTimer timer;
            timer.start();
            while (!future.isFinished() && timer.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            return future.isFinished() ? future.result() : FileThumbnailRenderer::PdfPage{};
        };
        const FileThumbnailRenderer::PdfPage first = page(0);
        QCOMPARE(first.pageCount, 2);
        QCOMPARE(first.image.width(), 300);
        QVERIFY(darkPixels(first.image) > 100);
        const FileThumbnailRenderer::PdfPage second = page(1);
        QCOMPARE(second.pageCount, 2);
        QVERIFY(!second.image.isNull());
        QVERIFY(darkPixels(second.image) < darkPixels(first.image)); // no band on page two
        QVERIFY(page(2).image.isNull());

        // Replaced by something that is no PDF: read again, and nothing.
        QTest::qWait(1100); // a new modification time
        QVERIFY(writeBytes(path, QByteArray(2048, 'x')));
        const FileThumbnailRenderer::PdfPage replaced = page(0);
        QVERIFY(replaced.image.isNull());
        QCOMPARE(replaced.pageCount, 0);
        QCOMPARE(helper.startCount(), 1); // an answer of nothing is no failure
    }

    // Nothing but regular files is opened, and a file that is no PDF gives nothing.
    void filesThatAreNotRegularGiveNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("missing.pdf")) << int(Kind::PdfPage);
        QTest::newRow("folder") << m_dir.path() << int(Kind::PdfPage);
        const QString fifo = m_dir.filePath(QStringLiteral("pipe.pdf"));
        ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
        QTest::newRow("fifo") << fifo << int(Kind::PdfPage);
        const QString junk = m_dir.filePath(QStringLiteral("junk.pdf"));
        QFile file(junk);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(4096, 'x'));
        file.close();
        QTest::newRow("not a PDF") << junk << int(Kind::PdfPage);
        QTest::newRow("not a video") << junk << int(Kind::VideoFrame);
        const QString loop = m_dir.filePath(QStringLiteral("loop.pdf"));
        QFile::link(loop, loop);
        QTest::newRow("symlink loop") << loop << int(Kind::PdfPage);
    }
    void filesThatAreNotRegularGiveNothing()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        HelperProcessFileThumbnailRenderer helper(QStringLiteral(KALVOR_THUMBNAILER), quickLimits());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(wait(helper.render(path, Kind(kind), QSize(100, 100))).isNull());
        // The helper answered (it was not killed for it).
        QCOMPARE(helper.startCount(), 1);
        QVERIFY(wait(helper.render(pdfPath(QStringLiteral("after.pdf")), Kind::PdfPage, QSize(64, 64))).width() > 0);
        QCOMPARE(helper.startCount(), 1);
    }

    // A crash, a hang and a memory cap each end their request with nothing; the next request is
    // served by a new helper.
    void aBrokenHelperIsReplaced_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("crash") << "crash";
        QTest::newRow("hang") << "hang";
        QTest::newRow("memory cap") << "memory";
    }
    void aBrokenHelperIsReplaced()
    {
        QFETCH(QString, fault);
        HelperProcessFileThumbnailRenderer::Limits limits = quickLimits();
        limits.slotCount = 1;
        limits.memoryCapBytes = qint64(400) * 1024 * 1024;
        HelperProcessFileThumbnailRenderer helper(QStringLiteral(KALVOR_THUMBNAILER), limits,
                                                  {QStringLiteral("KALVOR_THUMBNAILER_TEST_REQUESTS=1")});
        // A first request starts the helper.
        QVERIFY(!wait(helper.render(pdfPath(QStringLiteral("first.pdf")), Kind::PdfPage, QSize(64, 64))).isNull());
        QCOMPARE(helper.startCount(), 1);
        if (fault == QLatin1String("crash")) {
            QVERIFY(wait(helper.renderRequest("abort 0 0 x", 8000)).isNull());
        } else if (fault == QLatin1String("hang")) {
            const qint64 pid = helper.helperProcessID(0);
            QVERIFY(pid > 0);
            ::kill(pid_t(pid), SIGSTOP);
            QVERIFY(wait(helper.renderRequest("pdf 64 64 x", 1500)).isNull());
        } else {
            QVERIFY(wait(helper.renderRequest("allocate 1200 0 x", 60000)).isNull());
        }
        const QImage next = wait(helper.render(pdfPath(QStringLiteral("next.pdf")), Kind::PdfPage, QSize(64, 64)));
        QVERIFY(!next.isNull());
        QCOMPARE(helper.startCount(), 2);
    }

    // Two slots serve two requests at once; more wait their turn and are all answered in order.
    void moreRequestsThanSlotsAreAllServed()
    {
        HelperProcessFileThumbnailRenderer helper(QStringLiteral(KALVOR_THUMBNAILER), quickLimits());
        QList<QFuture<QImage>> futures;
        for (int i = 0; i < 5; ++i)
            futures.append(helper.render(pdfPath(QStringLiteral("many-%1.pdf").arg(i)), Kind::PdfPage, QSize(40 + i, 40 + i)));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(wait(futures[i]).height(), 40 + i);
        QCOMPARE(helper.startCount(), 2);
    }

    // A video's first frame, with the video's aspect.
    void aVideoGivesItsFirstFrame()
    {
        const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
        QVERIFY2(!gst.isEmpty(), "gst-launch-1.0 (gstreamer1.0-tools) is needed to make the fixture");
        const QString video = m_dir.filePath(QStringLiteral("clip.webm"));
        QProcess make;
        make.start(gst, {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=20"), QStringLiteral("!"),
                         QStringLiteral("video/x-raw,width=320,height=180"), QStringLiteral("!"), QStringLiteral("vp8enc"),
                         QStringLiteral("!"), QStringLiteral("webmmux"), QStringLiteral("!"), QStringLiteral("filesink"),
                         QStringLiteral("location=") + video});
        QVERIFY(make.waitForFinished(60000));
        QCOMPARE(make.exitCode(), 0);
        HelperProcessFileThumbnailRenderer helper(QStringLiteral(KALVOR_THUMBNAILER), quickLimits());
        const QImage frame = wait(helper.render(video, Kind::VideoFrame, QSize(184, 184)));
        QVERIFY(!frame.isNull());
        QCOMPARE(frame.width(), 184);
        QVERIFY(std::abs(double(frame.width()) / frame.height() - 16.0 / 9.0) < 0.05);
    }
};

QTEST_MAIN(FileThumbnailHelperTest)
#include "tst_filethumbnailhelper.moc"
