// The cover palette's cost beside the floor of any palette: a bare QImage::fromData of the same
// bytes followed by scaled(20, 20, Qt::SmoothTransformation), measured in the same run.
//   1. a cold extraction (the bounded decoder, then the 20 x 20 sample) beside the floor: <= 1.1;
//   2. the same bytes again, as the application asks (the shared decode cache): <= 0.01;
//   3. one track change with the three places that ask for the palette (the Live cards, the
//      island's shell, the regression snapshot) through one fresh cache: <= 1.2 of one floor.
// Each as wall-clock time, and as the process's CPU time beside the floor's (steadier while other
// programs load the machine).
// Inputs made here: a 3000 x 3000 JPEG of a few megabytes and a 640 x 640 PNG.
#include "../support/LoadAverage.h"
#include "features/media/AmbientCinemaPalette.h"
#include "features/media/NowPlayingArtworkDecodeCache.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

QByteArray encoded(int edge, const char* format, int quality)
{
    QImage image(edge, edge, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, edge, edge);
    gradient.setColorAt(0, QColor(220, 60, 40));
    gradient.setColorAt(1, QColor(40, 90, 220));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    // Grain, so the JPEG weighs what a photographed cover does.
    QRandomGenerator random(7);
    for (int y = 0; y < edge; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < edge; ++x) {
            const int n = int(random.bounded(48)) - 24;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255), std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The median of `runs` wall-clock timings of `work`, in milliseconds; `cpuMs` gets the median of
// the CPU time the whole process spent on each (image scaling runs on a thread pool), which other
// programs loading the machine disturb far less.
double medianMs(int runs, const std::function<void()>& work, double* cpuMs = nullptr)
{
    std::vector<double> times, cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpuStart = processCpuMs();
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(processCpuMs() - cpuStart);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    if (cpuMs)
        *cpuMs = cpu[cpu.size() / 2];
    return times[times.size() / 2];
}

volatile int sink = 0;

void report(const char* name, const QByteArray& bytes, int runs)
{
    double floorCpu = 0, coldCpu = 0, warmCpu = 0, trackChangeCpu = 0;
    const double floorMs = medianMs(
        runs,
        [&] {
            const QImage small = QImage::fromData(bytes).scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            sink = sink + small.width();
        },
        &floorCpu);
    const double coldMs = medianMs(
        runs,
        [&] {
            const auto palette = AmbientCinemaPaletteExtractor::extract(std::optional<QByteArray>(bytes));
            sink = sink + (palette ? 1 : 0);
        },
        &coldCpu);
    NowPlayingArtworkDecodeCache warmCache;
    warmCache.image(bytes, AmbientCinemaPaletteExtractor::decodeEdge);
    const double warmMs = medianMs(
        runs,
        [&] {
            const QImage image = warmCache.image(bytes, AmbientCinemaPaletteExtractor::decodeEdge);
            const auto palette = AmbientCinemaPaletteExtractor::extract(image);
            sink = sink + (palette ? 1 : 0);
        },
        &warmCpu);
    int decodes = 0;
    const double trackChangeMs = medianMs(
        runs, [&] {
            NowPlayingArtworkDecodeCache cache;
            NowPlayingState state;
            state.id = QStringLiteral("bench");
            state.artworkData = bytes;
            for (int asker = 0; asker < 3; ++asker) {
                const QImage image = cache.image(bytes, AmbientCinemaPaletteExtractor::decodeEdge);
                const AmbientCinemaContext context = AmbientCinemaContext::resolved(true, state, LiveVisibleSections{}, &image);
                sink = sink + (context.isActive() ? 1 : 0);
            }
            decodes = cache.decodeCount();
        },
        &trackChangeCpu);
    std::printf("%s (%lld bytes): floor %.2f ms\n", name, static_cast<long long>(bytes.size()), floorMs);
    std::printf("  cold extraction      %8.3f ms = %.3f x floor (target <= 1.1)\n", coldMs, coldMs / floorMs);
    std::printf("  same bytes again     %8.4f ms = %.4f x floor (target <= 0.01)\n", warmMs, warmMs / floorMs);
    std::printf("  track change, 3 ask  %8.3f ms = %.3f x floor (target <= 1.2; %d decode)\n", trackChangeMs,
                trackChangeMs / floorMs, decodes);
    std::printf("  process CPU time: floor %.2f ms; cold %.3f x, same bytes %.4f x, track change %.3f x\n", floorCpu,
                coldCpu / floorCpu, warmCpu / floorCpu, trackChangeCpu / floorCpu);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QByteArray jpeg = encoded(3000, "JPEG", 95);
    const QByteArray png = encoded(640, "PNG", -1);
    std::printf("load average %.2f\n", bench::loadAverageOneMinute());
    report("3000 x 3000 JPEG", jpeg, 9);
    report("640 x 640 PNG", png, 15);
    std::printf("load average %.2f\n", bench::loadAverageOneMinute());
    return 0;
}
