/*
 * Checks how a camera frame becomes a mirror preview picture: synthetic frames with known colour
 * bands are drawn, and single pixels of the result are compared with the expected colours. One
 * frame builder writes the same bands in each of eight pixel layouts, so one set of expectations
 * serves them all. Two tests call the drawing function directly for crop, flip and empty input.
 * The last sends a frame through a fake camera's video sink and reads the window back. The
 * software backend has to be chosen before the first window exists.
 */
#include "features/mirror/CameraMirrorService.h"
#include "platform/fake/FakeCameraBackend.h"
#include "support/MirrorPanelFixture.h"
#include "ui/views/MirrorFramePicture.h"

#include <QQuickItem>
#include <QQuickView>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <QtTest>
#include <algorithm>

namespace {

// The test picture: green edges (eight columns each side, which the preview's crop cuts off), a
// red left half and a blue right half between them.
QRgb testColour(int x, int width)
{
    // At width 64, columns 0-7 and 56-63 are green, 8-31 red and 32-55 blue. The halves differ in
    // colour so that a flip shows.
    if (x < 8 || x >= width - 8)
        return qRgb(40, 200, 40);
    return x < width / 2 ? qRgb(210, 40, 40) : qRgb(40, 40, 210);
}

// Limited-range BT.601 Y'CbCr of a colour.
std::array<uchar, 3> toYuv(QRgb rgb)
{
    // Luma is scaled to 16-235 and chroma to 16-240 around 128. Red (210, 40, 40) has y = 90.83
    // and becomes Y 94, Cb 103, Cr 203.
    const double r = qRed(rgb), g = qGreen(rgb), b = qBlue(rgb);
    const double y = 0.299 * r + 0.587 * g + 0.114 * b;
    // The bounds are long because std::lround returns long and std::clamp needs one common type.
    auto byte = [](double v) { return uchar(std::clamp(std::lround(v), 0L, 255L)); };
    return {byte(16 + y * 219 / 255), byte(128 + (b - y) / 1.772 * 224 / 255), byte(128 + (r - y) / 1.402 * 224 / 255)};
}

// A frame of the test picture in `format` (64 x 36, BT.601 limited range). The colour borders fall
// on even columns, so subsampled chroma never straddles them.
QVideoFrame testFrame(QVideoFrameFormat::PixelFormat pixelFormat, bool markedMirrored = false, QSize size = QSize(64, 36))
{
    // Colour space and range must match the arithmetic in toYuv, or a correct converter would give
    // other colours.
    QVideoFrameFormat format(size, pixelFormat);
    format.setColorSpace(QVideoFrameFormat::ColorSpace_BT601);
    format.setColorRange(QVideoFrameFormat::ColorRange_Video);
    format.setMirrored(markedMirrored);
    QVideoFrame frame(format);
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const int w = size.width(), h = size.height();
    // Rows are addressed by the plane's own stride, which may be longer than the visible row
    // because of padding.
    auto put = [&frame](int plane, int x, int y, uchar value) { frame.bits(plane)[qsizetype(y) * frame.bytesPerLine(plane) + x] = value; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb rgb = testColour(x, w);
            const auto [luma, cb, cr] = toYuv(rgb);
            // Chroma is taken from the even column of each pair. The bands change at columns 8, 32
            // and 56, so both pixels of a pair share one colour.
            const bool chromaSite = x % 2 == 0;
            switch (pixelFormat) {
            case QVideoFrameFormat::Format_YUV420P:
            case QVideoFrameFormat::Format_YV12:
                put(0, x, y, luma);
                if (chromaSite && y % 2 == 0) {
                    // YV12 stores Cr in plane 1 and Cb in plane 2, the reverse of YUV420P.
                    const bool yv12 = pixelFormat == QVideoFrameFormat::Format_YV12;
                    put(yv12 ? 2 : 1, x / 2, y / 2, cb);
                    put(yv12 ? 1 : 2, x / 2, y / 2, cr);
                }
                break;
            case QVideoFrameFormat::Format_NV12:
            case QVideoFrameFormat::Format_NV21:
                put(0, x, y, luma);
                if (chromaSite && y % 2 == 0) {
                    // Both layouts interleave chroma in plane 1: NV12 puts Cb first, NV21 puts Cr
                    // first.
                    const bool nv21 = pixelFormat == QVideoFrameFormat::Format_NV21;
                    put(1, x + (nv21 ? 1 : 0), y / 2, cb);
                    put(1, x + (nv21 ? 0 : 1), y / 2, cr);
                }
                break;
            case QVideoFrameFormat::Format_YUYV:
                // Two pixels share four bytes. For x = 8 the luma goes to byte 16, Cb to 17 and Cr
                // to 19; column 9 then fills byte 18 with its own luma.
                put(0, 2 * x, y, luma);
                if (chromaSite) {
                    put(0, 2 * x + 1, y, cb);
                    put(0, 2 * x + 3, y, cr);
                }
                break;
            case QVideoFrameFormat::Format_UYVY:
                // Here luma takes the odd bytes: for x = 8, Cb is byte 16, luma 17 and Cr 18, and
                // column 9 puts its luma in 19.
                put(0, 2 * x + 1, y, luma);
                if (chromaSite) {
                    put(0, 2 * x, y, cb);
                    put(0, 2 * x + 2, y, cr);
                }
                break;
            case QVideoFrameFormat::Format_BGRA8888:
            case QVideoFrameFormat::Format_BGRX8888:
                put(0, 4 * x, y, uchar(qBlue(rgb)));
                put(0, 4 * x + 1, y, uchar(qGreen(rgb)));
                put(0, 4 * x + 2, y, uchar(qRed(rgb)));
                put(0, 4 * x + 3, y, 255);
                break;
            default:
                // A layout without a case gives an invalid frame, which the caller's isValid check
                // reports.
                frame.unmap();
                return {};
            }
        }
    }
    // Writing has to end before the frame is handed on to be mapped for reading.
    frame.unmap();
    return frame;
}

// Eight steps per channel absorb rounding in the YUV round trip and scaling. The bands lie at
// least 160 apart in some channel, so they cannot be confused.
bool near(QRgb actual, QRgb expected)
{
    return std::abs(qRed(actual) - qRed(expected)) <= 8 && std::abs(qGreen(actual) - qGreen(expected)) <= 8
           && std::abs(qBlue(actual) - qBlue(expected)) <= 8;
}

QString rgbText(QRgb c) { return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

// These repeat the halves in testColour and must change together with them.
const QRgb red = qRgb(210, 40, 40), blue = qRgb(40, 40, 210);

} // namespace

class TestMirrorSoftwarePicture : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the others, so no window has yet fixed the graphics API.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    // Every camera format is drawn with its colours, cropped to the picture's shape about its
    // centre (the green edges are cut off) and flipped exactly once.
    void aFrameIsCroppedAndFlippedOnce_data()
    {
        QTest::addColumn<int>("pixelFormat");
        QTest::addColumn<bool>("markedMirrored");
        for (auto format : {QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::Format_YV12, QVideoFrameFormat::Format_NV12,
                            QVideoFrameFormat::Format_NV21, QVideoFrameFormat::Format_YUYV, QVideoFrameFormat::Format_UYVY,
                            QVideoFrameFormat::Format_BGRA8888, QVideoFrameFormat::Format_BGRX8888})
            QTest::addRow("%s", qPrintable(QVideoFrameFormat::pixelFormatToString(format))) << int(format) << false;
        QTest::newRow("I420 marked mirrored") << int(QVideoFrameFormat::Format_YUV420P) << true;
        QTest::newRow("BGRA marked mirrored") << int(QVideoFrameFormat::Format_BGRA8888) << true;
    }
    void aFrameIsCroppedAndFlippedOnce()
    {
        QFETCH(int, pixelFormat);
        QFETCH(bool, markedMirrored);
        const QVideoFrame frame = testFrame(QVideoFrameFormat::PixelFormat(pixelFormat), markedMirrored);
        QVERIFY(frame.isValid());
        // Square: the 64 x 36 frame is shown 36 x 36 from its centre, columns 14 to 49.
        const QImage picture = MirrorFramePicture::draw(frame, QSize(40, 40), !markedMirrored);
        QCOMPARE(picture.size(), QSize(40, 40));
        // An unmarked frame drawn with true shows its stored right half, blue, on the left. A
        // marked frame drawn with false keeps red on the left, so the mark itself must add no
        // flip.
        const QRgb left = markedMirrored ? red : blue, right = markedMirrored ? blue : red;
        for (int y : {0, 20, 39}) {
            // The colour seam lies between pixels 19 and 20. Sampling 18 and its counterpart 21
            // leaves a pixel free on each side, where scaling may blend the halves.
            for (int x : {0, 10, 18}) {
                QVERIFY2(near(picture.pixel(x, y), left), qPrintable(QStringLiteral("(%1, %2) %3").arg(x).arg(y).arg(rgbText(picture.pixel(x, y)))));
                QVERIFY2(near(picture.pixel(39 - x, y), right),
                         qPrintable(QStringLiteral("(%1, %2) %3").arg(39 - x).arg(y).arg(rgbText(picture.pixel(39 - x, y)))));
            }
        }
    }

    // A wide picture crops the frame's top and bottom, and a frame with nothing to draw draws nothing.
    void aWidePictureCropsRowsAndBadFramesDrawNothing()
    {
        // Fitting 64 columns to 128 pixels doubles the scale, so 32 pixels of height show just 16
        // of the 64 rows.
        QVideoFrame frame = testFrame(QVideoFrameFormat::Format_NV12, false, QSize(64, 64));
        const QImage wide = MirrorFramePicture::draw(frame, QSize(128, 32), true);
        QCOMPARE(wide.size(), QSize(128, 32));
        QVERIFY(near(wide.pixel(2, 16), qRgb(40, 200, 40))); // the edge columns stay: the width fits
        // Pixel 40 falls on column 20, which the flip takes from stored column 43, in the blue
        // half.
        QVERIFY(near(wide.pixel(40, 16), blue));
        QVERIFY(MirrorFramePicture::draw(QVideoFrame(), QSize(10, 10), true).isNull());
        QVERIFY(MirrorFramePicture::draw(frame, QSize(0, 10), true).isNull());
    }

    // On the software scene graph the mirror's preview draws the camera's frames (a VideoOutput
    // there draws nothing), the right way round for a mirror.
    void theMirrorDrawsTheCameraOnTheSoftwareRenderer()
    {
        // Locals are destroyed in reverse order: the panel goes first, then the service, then the
        // backend.
        FakeCameraBackend backend;
        backend.cameras = {{QStringLiteral("a"), QStringLiteral("Desk camera"), 0, false}};
        CameraMirrorService service(backend);
        MirrorPanelFixture panel;
        const QString failure = panel.show(service);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QQuickView& view = *panel.view;
        QTRY_VERIFY(service.isRunning());
        // The sink can be reached only once the preview has attached its output to the backend.
        QTRY_VERIFY(backend.attached);
        auto* sink = backend.attached->property("videoSink").value<QVideoSink*>();
        QVERIFY(sink);
        sink->setVideoFrame(testFrame(QVideoFrameFormat::Format_YUV420P));
        QQuickItem* output = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("mirrorVideoOutput"));
        QVERIFY(output);
        // Points at 30% and 70% of the width stay clear of the central seam and the outer edges.
        const QPointF leftPoint = output->mapToScene(QPointF(output->width() * 0.3, output->height() / 2));
        const QPointF rightPoint = output->mapToScene(QPointF(output->width() * 0.7, output->height() / 2));
        // The frame reaches the screen through the event loop, so the window is grabbed again
        // until blue appears. The right side is then read from one later grab.
        QTRY_VERIFY(near(view.grabWindow().pixel(leftPoint.toPoint()), blue));
        const QImage shown = view.grabWindow();
        QVERIFY2(near(shown.pixel(rightPoint.toPoint()), red), qPrintable(rgbText(shown.pixel(rightPoint.toPoint()))));
        // A stopped camera's empty frame clears the picture.
        sink->setVideoFrame(QVideoFrame());
        QTRY_VERIFY(!near(view.grabWindow().pixel(leftPoint.toPoint()), blue));
    }
};

QTEST_MAIN(TestMirrorSoftwarePicture)
#include "tst_mirrorsoftwarepicture.moc"
