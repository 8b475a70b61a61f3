// Highlights the same generated Swift files (50, 500 and 5 000 lines) with our highlighting path
// (highlight.js in JavaScriptCore, its HTML parsed into styled runs) and with node running the
// same highlight.min.js, and prints the times and their ratio (node is the floor: the engine on
// a tuned JIT, with nothing around it). Also prints the cost of one card preview through the
// service (the first 600 characters, cache miss and cache hit).
#include "features/clipboard/ClipboardHighlightEngine.h"
#include "features/clipboard/ClipboardHighlightMarkup.h"
#include "features/clipboard/ClipboardHighlightService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
QString swiftSource(int lines)
{
    static const char* pattern[] = {
        "import Foundation",
        "/// A point on the island's outline.",
        "struct Point: Equatable {",
        "    var x: Double = 0 // horizontal",
        "    var y: Double = 0",
        "    func distance(to other: Point) -> Double {",
        "        let dx = other.x - x, dy = other.y - y",
        "        return (dx * dx + dy * dy).squareRoot()",
        "    }",
        "}",
        "@MainActor final class Model {",
        "    @Published var title = \"Island <main> & \\(42)\"",
        "    guard let value = cache[key] else { return nil }",
        "}",
    };
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QString::fromLatin1(pattern[i % 14]) + QLatin1Char('\n');
    return text;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

constexpr const char* nodeDriver = R"JS(
const hljs = require(process.argv[2]);
const code = require('fs').readFileSync(process.argv[3], 'utf8');
const runs = parseInt(process.argv[4]);
hljs.highlight(code, { language: 'swift', ignoreIllegals: true });
const times = [];
for (let i = 0; i < runs; ++i) {
    const start = process.hrtime.bigint();
    hljs.highlight(code, { language: 'swift', ignoreIllegals: true }).value;
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
}
times.sort((a, b) => a - b);
console.log(times[Math.floor(times.length / 2)]);
)JS";
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QFile resource(ClipboardHighlightService::defaultEngineResource());
    QFile themeResource(ClipboardHighlightService::defaultThemeResource());
    if (!resource.open(QIODevice::ReadOnly) || !themeResource.open(QIODevice::ReadOnly)) {
        std::printf("highlight.js resources missing\n");
        return 1;
    }
    QString error;
    std::unique_ptr<ClipboardHighlightEngine> engine = ClipboardHighlightEngine::create(resource.readAll(), &error);
    const std::optional<ClipboardHighlightTheme> theme = ClipboardHighlightTheme::parse(themeResource.readAll());
    if (!engine || !theme) {
        std::printf("engine unavailable: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    const QString driver = dir.filePath(QStringLiteral("driver.js"));
    {
        QFile out(driver);
        out.open(QIODevice::WriteOnly);
        out.write(nodeDriver);
    }
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));

    std::printf("%-8s %9s %12s %12s %12s %8s\n", "lines", "chars", "engine ms", "+runs ms", "node ms", "ratio");
    for (int lines : {50, 500, 5000}) {
        const QString code = swiftSource(lines);
        const QString file = dir.filePath(QStringLiteral("code-%1.swift").arg(lines));
        {
            QFile out(file);
            out.open(QIODevice::WriteOnly);
            out.write(code.toUtf8());
        }
        const int runs = lines <= 50 ? 50 : (lines <= 500 ? 15 : 5);
        engine->highlight(code, QStringLiteral("swift")); // warm-up, as the node driver does
        QList<double> engineTimes, totalTimes;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            const std::optional<QString> html = engine->highlight(code, QStringLiteral("swift"));
            const double engineMs = timer.nsecsElapsed() / 1e6;
            const auto styled = html ? ClipboardHighlightMarkup::parse(*html, *theme, 0.95) : std::nullopt;
            const double totalMs = timer.nsecsElapsed() / 1e6;
            if (!styled || styled->text != code) {
                std::printf("highlighting failed for %d lines\n", lines);
                return 1;
            }
            engineTimes << engineMs;
            totalTimes << totalMs;
        }
        double nodeMs = -1;
        if (!node.isEmpty()) {
            QProcess process;
            process.start(node, {driver, QStringLiteral(KALVOR_HIGHLIGHTJS_FILE), file, QString::number(runs)});
            process.waitForFinished(600000);
            nodeMs = process.readAllStandardOutput().trimmed().toDouble();
        }
        std::printf("%-8d %9lld %12.2f %12.2f %12.2f %8s\n", lines, qlonglong(code.size()), median(engineTimes), median(totalTimes), nodeMs,
                    nodeMs > 0 ? qPrintable(QString::number(median(totalTimes) / nodeMs, 'f', 2)) : "n/a");
    }
    if (node.isEmpty())
        std::printf("node not found: no peer figures\n");

    // One card preview through the service: the first 600 characters, worker hop included.
    ClipboardHighlightService service;
    service.warmUp();
    const QString card = swiftSource(40);
    QElapsedTimer timer;
    bool done = false;
    // Let the engine load first: only highlighting is measured.
    service.highlight(QStringLiteral("let warm = 1"), ClipboardCodeLanguage::Swift, &service, [&](auto) { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    done = false;
    timer.start();
    service.highlight(card, ClipboardCodeLanguage::Swift, &service, [&](auto) { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double missMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    const bool hit = service.highlightedPreview(card, ClipboardCodeLanguage::Swift).has_value();
    const double hitMs = timer.nsecsElapsed() / 1e6;
    std::printf("card preview (600 characters): cache miss %.2f ms, cache hit %.3f ms%s\n", missMs, hitMs, hit ? "" : " (miss!)");
    return 0;
}
