// Highlights generated Swift, JSON, Python and JavaScript files (50, 500 and 5 000 lines each)
// with our highlighting path (highlight.js in JavaScriptCore on the highlighting engine thread,
// its token tree written as runs and read into styled runs) and with node running the pristine
// highlight.min.js (writing its HTML) on the same files, and prints the best times and their
// ratio (node is the floor: the same engine code on V8, with nothing around it). An extra column
// gives node running our run writer too (the same script as ours, only the JavaScript engine
// differs). Also prints the cost of one card preview through the service (the first 600
// characters, cache miss and cache hit).
#include "../support/LoadAverage.h"
#include "features/clipboard/ClipboardHighlightEngine.h"
#include "features/clipboard/ClipboardHighlightEngineThread.h"
#include "features/clipboard/ClipboardHighlightMarkup.h"
#include "features/clipboard/ClipboardHighlightService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
const QMap<QString, QStringList>& patterns()
{
    static const QMap<QString, QStringList> map{
        {QStringLiteral("swift"),
         {"import Foundation", "/// A point on the island's outline.", "struct Point: Equatable {",
          "    var x: Double = 0 // horizontal", "    var y: Double = 1_000.5", "    func distance(to other: Point) -> Double {",
          "        let dx = other.x - x, dy = other.y - y", "        return (dx * dx + dy * dy).squareRoot()", "    }", "}",
          "@MainActor final class Model {", "    @Published var title = \"Island <main> & \\(42)\"",
          "    guard let value = cache[key] else { return nil }", "}"}},
        {QStringLiteral("json"),
         {"{", "  \"name\": \"kalvor\",", "  \"version\": \"1.2.3\",", "  \"tags\": [\"island\", \"clipboard\", null],",
          "  \"limits\": { \"max\": 1e3, \"ratio\": -0.5, \"ok\": true },",
          "  \"text\": \"a \\\"quoted\\\" value with some length to it\"", "},"}},
        {QStringLiteral("python"),
         {"import math", "@dataclass(frozen=True)", "class Point:", "    x: float = 0.0  # horizontal",
          "    def distance(self, other: \"Point\") -> float:", "        return math.hypot(other.x - self.x, other.y - self.y)",
          "values = [v * 1.5e3 for v in range(0x1F) if v % 2 == 0]", "print(f\"{len(values)!r:>10} values\", None, True)"}},
        {QStringLiteral("javascript"),
         {"// Totals the cart.", "export default class Cart extends Base {", "  static of(...items) { return new Cart(items); }",
          "  async total({ tax = 0.2 } = {}) {", "    const sum = this.items.reduce((acc, { price }) => acc + price * 1e2, 0x1F);",
          "    return `${format(sum * (1 + tax))} EUR`;", "  }", "}"}},
    };
    return map;
}

QString source(const QString& language, int lines)
{
    const QStringList& pattern = patterns()[language];
    QString text;
    for (int i = 0; i < lines; ++i)
        text += pattern[i % pattern.size()] + QLatin1Char('\n');
    return text;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double best(const QList<double>& values)
{
    return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
}

// One process per row and side, as our engine is one per run: each line read is a round (three
// warm-up calls, then the timed ones), answered with its best and median. With a sixth argument
// (our run writer's script) the results are read as runs instead of highlight.js's HTML.
constexpr const char* nodeDriver = R"JS(
const fs = require('fs');
const hljs = require(process.argv[2]);
const code = fs.readFileSync(process.argv[3], 'utf8');
const runs = parseInt(process.argv[4]);
const language = process.argv[5];
let read = result => result.value;
if (process.argv[6]) {
    globalThis.hljs = hljs;
    require('vm').runInThisContext(fs.readFileSync(process.argv[6], 'utf8'));
    read = result => runWriter.runs(result);
}
require('readline').createInterface({ input: process.stdin }).on('line', () => {
    for (let i = 0; i < 3; ++i)
        read(hljs.highlight(code, { language, ignoreIllegals: true }));
    const times = [];
    for (let i = 0; i < runs; ++i) {
        const start = process.hrtime.bigint();
        read(hljs.highlight(code, { language, ignoreIllegals: true }));
        times.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
    times.sort((a, b) => a - b);
    console.log(times[0] + ' ' + times[Math.floor(times.length / 2)]);
});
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
    std::unique_ptr<ClipboardHighlightEngine> engine;
    const QByteArray script = resource.readAll();
    ClipboardHighlightEngineThread::run([&] { engine = ClipboardHighlightEngine::create(script, &error); });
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
    const QString runWriter = dir.filePath(QStringLiteral("run-writer.js"));
    {
        QFile out(runWriter);
        out.open(QIODevice::WriteOnly);
        out.write(ClipboardHighlightEngine::runWriterScript());
    }
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));

    // Best of the runs (the cost with the least interference from other processes) and the
    // median; the ratio is of the best times. The optional arguments pick rows (for profiling one
    // of them): a language, then a line count, then the number of rounds.
    std::printf("load average at start: %s\n", bench::loadAverage().c_str());
    std::printf("%-11s %6s %8s %11s %11s %11s %11s %8s %13s %10s\n", "language", "lines", "chars", "engine ms", "+runs ms", "+runs med", "node ms",
                "ratio", "node runs ms", "same-js");
    const QStringList arguments = QCoreApplication::arguments();
    const QString onlyLanguage = arguments.value(1);
    const int onlyLines = arguments.value(2).toInt();
    // Rounds per row (both sides each round): the third argument, 3 unless given.
    const int rounds = std::max(1, arguments.value(3, QStringLiteral("3")).toInt());
    double worst = 0;
    for (const QString& language : {QStringLiteral("swift"), QStringLiteral("json"), QStringLiteral("python"), QStringLiteral("javascript")}) {
        for (int lines : {50, 500, 5000}) {
            if ((!onlyLanguage.isEmpty() && language != onlyLanguage) || (onlyLines > 0 && lines != onlyLines))
                continue;
            const QString code = source(language, lines);
            const QString file = dir.filePath(QStringLiteral("code-%1-%2.txt").arg(language).arg(lines));
            {
                QFile out(file);
                out.open(QIODevice::WriteOnly);
                out.write(code.toUtf8());
            }
            const int runs = lines <= 50 ? 60 : (lines <= 500 ? 20 : 7);
            QList<double> engineTimes, totalTimes;
            bool failed = false;
            // node writing highlight.js's HTML (the peer), and node writing our runs.
            double nodeMs[2] = {-1, -1};
            QProcess nodeProcess[2];
            for (int side = 0; side < 2 && !node.isEmpty(); ++side) {
                QStringList arguments{driver, QStringLiteral(KALVOR_HIGHLIGHTJS_FILE), file, QString::number(runs), language};
                if (side == 1)
                    arguments << runWriter;
                nodeProcess[side].start(node, arguments);
                nodeProcess[side].waitForStarted(60000);
            }
            // Both sides in turns, several rounds, each side's best of all of them: a burst of
            // other work on the machine falls on one round of one side, not on the whole row.
            for (int round = 0; round < rounds && !failed; ++round) {
                ClipboardHighlightEngineThread::run([&] {
                    for (int i = 0; i < 3; ++i)
                        engine->highlight(code, language); // warm-up, as the node driver does
                    for (int i = 0; i < runs && !failed; ++i) {
                        QElapsedTimer timer;
                        timer.start();
                        const std::optional<QString> output = engine->highlight(code, language);
                        const double engineMs = timer.nsecsElapsed() / 1e6;
                        const auto styled = output ? ClipboardHighlightMarkup::parseRuns(*output, *theme, 0.95) : std::nullopt;
                        const double totalMs = timer.nsecsElapsed() / 1e6;
                        failed = !styled || styled->text != code;
                        engineTimes << engineMs;
                        totalTimes << totalMs;
                    }
                });
                for (int side = 0; side < 2 && !failed; ++side) {
                    QProcess& process = nodeProcess[side];
                    if (process.state() != QProcess::Running)
                        continue;
                    process.write("round\n");
                    while (!process.canReadLine() && process.waitForReadyRead(600000)) { }
                    const double roundMs = process.readLine().trimmed().split(' ').value(0).toDouble();
                    if (roundMs > 0)
                        nodeMs[side] = nodeMs[side] > 0 ? std::min(nodeMs[side], roundMs) : roundMs;
                }
            }
            for (QProcess& process : nodeProcess) {
                process.closeWriteChannel();
                process.waitForFinished(10000);
            }
            if (failed) {
                std::printf("highlighting failed for %s, %d lines\n", qPrintable(language), lines);
                return 1;
            }
            const double ratio = nodeMs[0] > 0 ? best(totalTimes) / nodeMs[0] : 0;
            const double sameScriptRatio = nodeMs[1] > 0 ? best(totalTimes) / nodeMs[1] : 0;
            worst = std::max(worst, ratio);
            std::printf("%-11s %6d %8lld %11.2f %11.2f %11.2f %11.2f %8s %13.2f %10s\n", qPrintable(language), lines, qlonglong(code.size()),
                        best(engineTimes), best(totalTimes), median(totalTimes), nodeMs[0], nodeMs[0] > 0 ? qPrintable(QString::number(ratio, 'f', 2)) : "n/a",
                        nodeMs[1], nodeMs[1] > 0 ? qPrintable(QString::number(sameScriptRatio, 'f', 2)) : "n/a");
        }
    }
    if (node.isEmpty())
        std::printf("node not found: no peer figures\n");
    else
        std::printf("worst ratio (ours with styled runs / node, best times): %.2f (target <= 1.5); load average at end: %s\n", worst,
                    bench::loadAverage().c_str());

    // One card preview through the service: the first 600 characters, worker hop included.
    ClipboardHighlightService service;
    service.warmUp();
    const QString card = source(QStringLiteral("swift"), 40);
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
