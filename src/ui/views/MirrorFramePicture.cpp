/*
 * Turns a video frame into an RGB32 image of the requested size. The entry point draw checks the
 * frame, works out the source rectangle to show and maps the frame into memory. The YUV formats
 * known to yuvLayout then go through drawYuv, which reads the planes through precomputed column
 * and row taps and converts with a fixed-point matrix. Formats that QImage can hold are wrapped
 * and painted by drawImage, and the rest are converted by QVideoFrame first. Channel and YuvLayout
 * hold bare pointers into the mapped frame, so they must not be used after unmap.
 */
#include "MirrorFramePicture.h"

#include <QPainter>
#include <QVideoFrameFormat>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace MirrorFramePicture {
namespace {

// Where one output column (or row) reads: the two neighbouring samples and the weight of the
// second, in 1/256.
struct Tap {
    int first = 0;
    int second = 0;
    int weight = 0;
};

// The taps of `count` output pixels over `samples` source samples, the output covering the source
// from `start` with `step` source samples per pixel (both in the plane's own samples).
std::vector<Tap> taps(int count, int samples, double start, double step, bool reversed)
{
    std::vector<Tap> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Mirroring happens here, by reading the source backwards, so the pixel loop needs no
        // separate case for it.
        const int from = reversed ? count - 1 - i : i;
        // The two halves line up pixel centres: with start 0 and step 2, output 0 reads at 0.5 * 2
        // - 0.5 = 0.5, an even blend of samples 0 and 1. The clamp keeps the outermost pixels from
        // reading beyond the plane.
        const double at = std::clamp(start + (from + 0.5) * step - 0.5, 0.0, double(samples - 1));
        const int first = static_cast<int>(at);
        // At the last sample both neighbours are the same one, so nothing past the end is read.
        // The weight can round up to 256, which simply takes the second sample whole.
        out[size_t(i)] = {first, std::min(first + 1, samples - 1), static_cast<int>((at - first) * 256 + 0.5)};
    }
    return out;
}

// One byte channel of a plane: `step` bytes between samples, starting `offset` bytes in.
struct Channel {
    const uchar* bits = nullptr;
    int stride = 0;
    int step = 1;
    int offset = 0;
};

// Blends horizontally in two rows, then vertically between them. Each blend multiplies by 256, so
// the sum is scaled by 65536 and the added 1 << 15 rounds it. The largest sum, 255 * 65536 +
// 32768, fits an int easily.
inline int sample(const Channel& c, const Tap& x, const Tap& y)
{
    const uchar* top = c.bits + qsizetype(y.first) * c.stride + c.offset;
    const uchar* bottom = c.bits + qsizetype(y.second) * c.stride + c.offset;
    const int upper = top[x.first * c.step] * (256 - x.weight) + top[x.second * c.step] * x.weight;
    const int lower = bottom[x.first * c.step] * (256 - x.weight) + bottom[x.second * c.step] * x.weight;
    return (upper * (256 - y.weight) + lower * y.weight + (1 << 15)) >> 16;
}

// Y'CbCr to R'G'B' in 1/4096: the luma factor, the luma offset and the four chroma factors.
struct Matrix {
    int luma, lumaOffset, crToR, cbToG, crToG, cbToB;
};

// Builds the integer factors from the red and blue luma weights of the colour space. Limited range
// is stretched to 0..255 on the way: its luma factor is 255 / 219 * 4096, rounded to 4769, and its
// luma offset is 16.
Matrix matrixFor(const QVideoFrameFormat& format)
{
    QVideoFrameFormat::ColorSpace space = format.colorSpace();
    if (space == QVideoFrameFormat::ColorSpace_Undefined) // as Qt's own renderer decides
        space = format.frameHeight() > 576 ? QVideoFrameFormat::ColorSpace_BT709 : QVideoFrameFormat::ColorSpace_BT601;
    double kr = 0.2126, kb = 0.0722; // BT.709
    if (space == QVideoFrameFormat::ColorSpace_BT601 || space == QVideoFrameFormat::ColorSpace_AdobeRgb)
        kr = 0.299, kb = 0.114;
    else if (space == QVideoFrameFormat::ColorSpace_BT2020)
        kr = 0.2627, kb = 0.0593;
    // Adobe RGB counts as full range here whatever range the format states.
    const bool full = format.colorRange() == QVideoFrameFormat::ColorRange_Full || space == QVideoFrameFormat::ColorSpace_AdobeRgb;
    const double luma = full ? 1.0 : 255.0 / 219.0;
    const double chroma = full ? 1.0 : 255.0 / 224.0;
    // The three luma weights sum to 1, so green follows from the other two.
    const double kg = 1 - kr - kb;
    auto fixed = [](double v) { return static_cast<int>(std::lround(v * 4096)); };
    return {fixed(luma),
            full ? 0 : 16,
            fixed(2 * (1 - kr) * chroma),
            fixed(2 * kb * (1 - kb) / kg * chroma),
            fixed(2 * kr * (1 - kr) / kg * chroma),
            fixed(2 * (1 - kb) * chroma)};
}

inline uchar clamp8(int v) { return static_cast<uchar>(std::clamp(v, 0, 255)); }

// The planes of a YUV frame as luma and two chroma channels, and how much smaller the chroma is.
struct YuvLayout {
    Channel y, u, v;
    int chromaShiftX = 1, chromaShiftY = 1;
};

// Describes where the luma and chroma bytes lie. The frame must already be mapped, because the
// plane pointers are taken from it. For a format not listed the result is false and `out` is left
// as it was.
bool yuvLayout(const QVideoFrame& frame, YuvLayout& out)
{
    auto plane = [&frame](int i, int step, int offset) { return Channel{frame.bits(i), frame.bytesPerLine(i), step, offset}; };
    switch (frame.pixelFormat()) {
    case QVideoFrameFormat::Format_YUV420P:
        out = {plane(0, 1, 0), plane(1, 1, 0), plane(2, 1, 0), 1, 1};
        return true;
    case QVideoFrameFormat::Format_YV12:
        // YV12 stores its V plane before its U plane, so planes 1 and 2 change places.
        out = {plane(0, 1, 0), plane(2, 1, 0), plane(1, 1, 0), 1, 1};
        return true;
    case QVideoFrameFormat::Format_YUV422P:
        out = {plane(0, 1, 0), plane(1, 1, 0), plane(2, 1, 0), 1, 0};
        return true;
    case QVideoFrameFormat::Format_NV12:
        // Both chroma channels share plane 1 as alternating bytes: each steps by 2, and V starts
        // one byte in. NV21 has the two offsets swapped.
        out = {plane(0, 1, 0), plane(1, 2, 0), plane(1, 2, 1), 1, 1};
        return true;
    case QVideoFrameFormat::Format_NV21:
        out = {plane(0, 1, 0), plane(1, 2, 1), plane(1, 2, 0), 1, 1};
        return true;
    case QVideoFrameFormat::Format_YUYV:
        // Four bytes Y U Y V carry two pixels, so luma steps by 2 and each chroma channel by 4,
        // all in plane 0.
        out = {plane(0, 2, 0), plane(0, 4, 1), plane(0, 4, 3), 1, 0};
        return true;
    case QVideoFrameFormat::Format_UYVY:
        out = {plane(0, 2, 1), plane(0, 4, 0), plane(0, 4, 2), 1, 0};
        return true;
    default:
        return false;
    }
}

// The part of the frame that covers `pixels`: its centre, cropped to the picture's shape.
QRectF coveredPart(const QRect& viewport, QSize pixels)
{
    // Taking the larger ratio makes the picture fill both directions. A 1280 x 720 viewport drawn
    // at 300 x 300 gives max(0.234, 0.417), so 720 x 720 source pixels are seen, starting at x =
    // (1280 - 720) / 2 = 280.
    const double scale = std::max(double(pixels.width()) / viewport.width(), double(pixels.height()) / viewport.height());
    const QSizeF seen(pixels.width() / scale, pixels.height() / scale);
    return QRectF(viewport.x() + (viewport.width() - seen.width()) / 2, viewport.y() + (viewport.height() - seen.height()) / 2, seen.width(),
                  seen.height());
}

QImage drawYuv(const QVideoFrame& frame, const YuvLayout& layout, const QRectF& part, QSize pixels, bool flip, bool bottomUp)
{
    const QVideoFrameFormat format = frame.surfaceFormat();
    const int width = frame.width(), height = frame.height();
    // Rounded up, so an odd size keeps its last chroma sample: a width of 5 at half resolution has
    // (5 + 1) >> 1 = 3 samples.
    const int chromaWidth = (width + (1 << layout.chromaShiftX) - 1) >> layout.chromaShiftX;
    const int chromaHeight = (height + (1 << layout.chromaShiftY) - 1) >> layout.chromaShiftY;
    const double stepX = part.width() / pixels.width(), stepY = part.height() / pixels.height();
    const std::vector<Tap> lumaX = taps(pixels.width(), width, part.x(), stepX, flip);
    // The same source rectangle expressed in chroma samples: both the start and the step shrink
    // with the plane, so colour stays aligned with luma.
    const std::vector<Tap> chromaX = taps(pixels.width(), chromaWidth, part.x() / (1 << layout.chromaShiftX),
                                          stepX / (1 << layout.chromaShiftX), flip);
    // A frame stored bottom row first is turned upright by reversing the row taps.
    const std::vector<Tap> lumaY = taps(pixels.height(), height, part.y(), stepY, bottomUp);
    const std::vector<Tap> chromaY = taps(pixels.height(), chromaHeight, part.y() / (1 << layout.chromaShiftY),
                                          stepY / (1 << layout.chromaShiftY), bottomUp);
    const Matrix m = matrixFor(format);
    QImage image(pixels, QImage::Format_RGB32);
    for (int row = 0; row < pixels.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        const Tap& ly = lumaY[size_t(row)];
        const Tap& cy = chromaY[size_t(row)];
        for (int column = 0; column < pixels.width(); ++column) {
            const int luma = (sample(layout.y, lumaX[size_t(column)], ly) - m.lumaOffset) * m.luma;
            const int cb = sample(layout.u, chromaX[size_t(column)], cy) - 128;
            const int cr = sample(layout.v, chromaX[size_t(column)], cy) - 128;
            // Adding 2048, half of 4096, rounds the shift. Limited-range white, luma 235 with
            // neutral chroma, gives (219 * 4769 + 2048) >> 12 = 255. Strong chroma can push a
            // channel outside 0..255, hence the clamp.
            line[column] = qRgb(clamp8((luma + m.crToR * cr + 2048) >> 12), clamp8((luma - m.cbToG * cb - m.crToG * cr + 2048) >> 12),
                                clamp8((luma + m.cbToB * cb + 2048) >> 12));
        }
    }
    return image;
}

// Any other format: the frame as an image (Qt converts it), drawn scaled, cropped and flipped.
QImage drawImage(const QImage& source, const QRectF& part, QSize pixels, bool flip, bool bottomUp)
{
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A negative scale mirrors about the origin, so the origin is first moved to the far edge. At
    // width 300, x = 0 then lands on 300 and x = 300 on 0, which keeps the picture inside the
    // image.
    painter.translate(flip ? pixels.width() : 0, bottomUp ? pixels.height() : 0);
    painter.scale(flip ? -1 : 1, bottomUp ? -1 : 1);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), source, part);
    return image;
}

} // namespace

// Returns a null image for an invalid frame, an empty target or viewport, or a frame that cannot
// be mapped.
QImage draw(const QVideoFrame& frame, QSize pixels, bool flip)
{
    if (!frame.isValid() || pixels.isEmpty())
        return {};
    const QVideoFrameFormat format = frame.surfaceFormat();
    // Without a valid viewport the whole frame is the source.
    const QRect viewport = format.viewport().isValid() ? format.viewport() : QRect(QPoint(0, 0), frame.size());
    if (viewport.isEmpty())
        return {};
    const QRectF part = coveredPart(viewport, pixels);
    const bool bottomUp = format.scanLineDirection() == QVideoFrameFormat::BottomToTop;
    // Mapping needs a non-const frame; the copy shares the same video buffer, so no pixels are
    // duplicated.
    QVideoFrame mapped(frame);
    if (!mapped.map(QVideoFrame::ReadOnly))
        return {};
    QImage picture;
    YuvLayout layout;
    const QImage::Format rgb = QVideoFrameFormat::imageFormatFromPixelFormat(mapped.pixelFormat());
    if (yuvLayout(mapped, layout)) {
        picture = drawYuv(mapped, layout, part, pixels, flip, bottomUp);
    } else if (rgb != QImage::Format_Invalid) {
        // This QImage borrows the mapped bytes instead of copying them, so the painting has to
        // finish before unmap below.
        const QImage source(mapped.bits(0), mapped.width(), mapped.height(), mapped.bytesPerLine(0), rgb);
        picture = drawImage(source, part, pixels, flip, bottomUp);
    }
    mapped.unmap();
    // The conversion starts from the original frame, after the mapping above has been released.
    if (picture.isNull() && rgb == QImage::Format_Invalid) {
        const QImage converted = frame.toImage(); // already the right way up
        if (!converted.isNull())
            picture = drawImage(converted, part, pixels, flip, false);
    }
    return picture;
}

} // namespace MirrorFramePicture
