/*
 * Tests code highlighting from the script engine up to the coloured runs a clip preview shows.
 * Most slots create their own service, ask for a highlight and spin the event loop until a
 * callback or the highlightReady signal arrives, then check text, colours and engine state. Others
 * go below the service: they drive the engine on its dedicated thread, check the loop policy as a
 * pure function of times, or feed markup and class chains straight to the parser and the theme.
 * Results are cached by language and text, so a test that needs fresh work has to change one of
 * them.
 */
#include "features/clipboard/ClipboardHighlightEngine.h"
#include "features/clipboard/ClipboardHighlightEngineThread.h"
#include "features/clipboard/ClipboardHighlightLoopPolicy.h"
#include "features/clipboard/ClipboardHighlightMarkup.h"
#include "features/clipboard/ClipboardHighlightService.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The colour expected from the service: the theme's hex value with the service's opacity for code
// applied. Colours taken directly from the theme are compared without this step.
QColor themed(const char* hex)
{
    QColor color = QColor::fromString(QLatin1String(hex));
    color.setAlphaF(float(ClipboardHighlightService::codeColorAlpha));
    return color;
}

// Turns the asynchronous request into a blocking one by running the event loop for up to 20
// seconds. A nullopt result can mean either a timeout or a callback that delivered nothing.
std::optional<ClipboardHighlightedCode> highlightNow(ClipboardHighlightService& service, const QString& text, ClipboardCodeLanguage language)
{
    // The outer optional records whether the callback has run, the inner one what it delivered.
    // With a single optional, an empty answer would look like no answer and wait out the whole
    // timeout.
    std::optional<std::optional<ClipboardHighlightedCode>> answer;
    service.highlight(text, language, &service, [&](std::optional<ClipboardHighlightedCode> code) { answer = code; });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 20000))
        return std::nullopt;
    return *answer;
}

// The colour of the run that covers `fragment`'s first character.
std::optional<QColor> colorAt(const ClipboardHighlightedCode& code, const QString& fragment)
{
    const qsizetype at = code.text.indexOf(fragment);
    for (const auto& run : code.runs) {
        // The range is half open: a run with start 4 and length 3 covers positions 4 to 6. A
        // fragment that is not in the text gives -1, which lies before the first run, so the
        // result is nullopt.
        if (at >= run.start && at < run.start + run.length)
            return run.color;
    }
    return std::nullopt;
}

// Loads the service's default theme for tests that bypass the service. value() throws if the theme
// does not parse, so a broken theme cannot pass for an empty one.
ClipboardHighlightTheme atomOneDark()
{
    QFile file(ClipboardHighlightService::defaultThemeResource());
    file.open(QIODevice::ReadOnly);
    return ClipboardHighlightTheme::parse(file.readAll()).value();
}
}

class HighlightTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot ahead of the test slots, so the variables are in place before any of
    // them starts an engine.
    void initTestCase()
    {
        // JavaScriptCore's own tuning: its timer-driven full collections come seconds apart
        // instead of tens of seconds, so an idle of a few seconds spans several of them. Read once,
        // when the first engine starts.
        qputenv("JSC_percentCPUPerMBForFullTimer", "1000");
        qputenv("JSC_collectionTimerMaxPercentCPU", "1");
    }

    // The engine's idle collections run from the engine thread's own event loop; highlighting
    // goes on after several of them, and so does the thread.
    void highlightingSurvivesIdleCollections()
    {
        QFile resource(ClipboardHighlightService::defaultEngineResource());
        QVERIFY(resource.open(QIODevice::ReadOnly));
        const QByteArray script = resource.readAll();
        // Declared outside the lambdas because the engine has to outlive each of them; it is
        // created, used and destroyed only inside run().
        std::unique_ptr<ClipboardHighlightEngine> engine;
        QString error;
        const QString code = QStringLiteral("struct Point {\n    let x = 0x1F + 12_000\n}\n");
        std::optional<QString> before;
        QVERIFY(ClipboardHighlightEngineThread::run([&] {
            engine = ClipboardHighlightEngine::create(script, &error);
            // A failed check in here would leave only the lambda, so the failure is carried out
            // through `error` and reported after run() returns.
            if (!engine)
                return;
            // Repeating the work gives the collector something to clean up; the last result
            // becomes the reference for the later cycles.
            for (int i = 0; i < 20; ++i)
                before = engine->highlight(code, QStringLiteral("swift"));
            engine->releaseGarbage();
        }));
        QVERIFY2(engine, qPrintable(error));
        // The number class proves that the engine really marked up the code, so the later
        // comparisons are not between two unmarked texts.
        QVERIFY(before && before->contains(QStringLiteral("hljs-number")));
        // Four waits of 2.5 seconds give about ten seconds of idling, broken by one highlight each
        // time. The output must stay identical to the reference.
        for (int cycle = 0; cycle < 4; ++cycle) {
            QTest::qWait(2500); // the GUI thread idles; the engine thread's loop runs the timers
            std::optional<QString> after;
            QVERIFY(ClipboardHighlightEngineThread::run([&] {
                after = engine->highlight(code, QStringLiteral("swift"));
                engine->releaseGarbage();
            }));
            QCOMPARE(after, before);
        }
        // The engine is destroyed on its own thread. Left to the end of the test, the unique_ptr
        // would destroy it on the main thread.
        QVERIFY(ClipboardHighlightEngineThread::run([&] { engine.reset(); }));

        // And through the service, whose worker lives on the same thread.
        ClipboardHighlightService service;
        const auto first = highlightNow(service, code, ClipboardCodeLanguage::Swift);
        // More than one run means real highlighting, since the plain fallback consists of a single
        // run.
        QVERIFY(first && first->runs.size() > 1);
        // Past the quiet collection that follows the work, and its sweeping.
        QTest::qWait(int((ClipboardHighlightLoopPolicy::activeSeconds + ClipboardHighlightLoopPolicy::drainSeconds) * 1000) + 1000);
        // A different text from the first, so the cache cannot answer and the engine has to work
        // again after its quiet period.
        const auto second = highlightNow(service, QStringLiteral("let y = 2"), ClipboardCodeLanguage::Swift);
        QVERIFY(second && second->runs.size() > 1);
        QCOMPARE(service.engineState(), ClipboardHighlightService::EngineState::Ready);
    }

    // The engine's own timers run while work is recent; once it has gone quiet the engine
    // collects once, its sweeping may run a little longer, and then nothing wakes the thread.
    void engineLoopFollowsTheWork_data()
    {
        using Step = ClipboardHighlightLoopPolicy::Step;
        constexpr double active = ClipboardHighlightLoopPolicy::activeSeconds;
        constexpr double drain = ClipboardHighlightLoopPolicy::drainSeconds;
        constexpr double floor = ClipboardHighlightLoopPolicy::minimumWaitSeconds;
        // An empty optional means "not collected since the work" in the second column and "no
        // timer pending" in the third.
        const std::optional<double> none;
        QTest::addColumn<double>("sinceWork");
        QTest::addColumn<std::optional<double>>("sinceCollect");
        QTest::addColumn<std::optional<double>>("engineDue");
        QTest::addColumn<int>("step");
        QTest::addColumn<double>("wait");
        // While work is recent the wait is the shorter of the time to the next timer and the rest
        // of the active window. Here the timer at 0.1 wins; in the next row the timer at 30 loses
        // to the remaining active - 1.0.
        QTest::newRow("work just ran, a timer soon") << 0.0 << none << std::optional(0.1) << int(Step::Wait) << 0.1;
        QTest::newRow("work just ran, a timer after the window") << 1.0 << none << std::optional(30.0) << int(Step::Wait) << active - 1.0;
        QTest::newRow("work just ran, no timer") << 0.0 << none << none << int(Step::Wait) << active;
        // A timer that is already due would give a wait of zero, so the minimum applies and keeps
        // the loop from spinning.
        QTest::newRow("a timer already due") << 0.5 << none << std::optional(0.0) << int(Step::Wait) << floor;
        // The window's end is exclusive: at exactly activeSeconds the engine already counts as
        // quiet and collects.
        QTest::newRow("quiet: collect") << active << none << std::optional(30.0) << int(Step::Collect) << 0.0;
        QTest::newRow("quiet long since, never collected") << 600.0 << none << none << int(Step::Collect) << 0.0;
        QTest::newRow("collected, sweeping soon") << active + 0.1 << std::optional(0.1) << std::optional(0.2) << int(Step::Wait) << 0.2;
        // With 0.1 seconds of the drain used up, drain - 0.1 remain. A timer due after a full
        // drain falls outside that, so the loop sleeps without waiting for it.
        QTest::newRow("collected, a timer beyond the drain") << active + 0.1 << std::optional(0.1) << std::optional(drain) << int(Step::Sleep) << 0.0;
        QTest::newRow("collected, no timer") << active + 0.1 << std::optional(0.1) << none << int(Step::Sleep) << 0.0;
        // Once the drain is over, even a timer that is due now no longer keeps the thread awake.
        QTest::newRow("drained") << active + drain << std::optional(drain) << std::optional(0.0) << int(Step::Sleep) << 0.0;
    }

    void engineLoopFollowsTheWork()
    {
        QFETCH(double, sinceWork);
        QFETCH(std::optional<double>, sinceCollect);
        QFETCH(std::optional<double>, engineDue);
        QFETCH(int, step);
        QFETCH(double, wait);
        const ClipboardHighlightLoopPolicy::Decision decision = ClipboardHighlightLoopPolicy::next(sinceWork, sinceCollect, engineDue);
        QCOMPARE(int(decision.step), step);
        // QCOMPARE allows doubles a small relative error, which absorbs rounding in sums such as
        // active - 1.0. An expected 0.0 is matched only by exactly zero.
        QCOMPARE(decision.waitSeconds, wait);
    }

    // Clips offered ahead of need wait for the idle warm-up instead of starting the engine;
    // the warm-up then starts it and highlights them.
    void prewarmsWaitForTheIdleWarmUp()
    {
        ClipboardHighlightService service;
        // The spy is connected before any work is offered, so it also records a signal that
        // arrives early.
        QSignalSpy ready(&service, &ClipboardHighlightService::highlightReady);
        ClipboardItem item;
        item.id = QUuid::createUuid();
        item.title = QStringLiteral("def f(x):\n    return x\n");
        item.previewStyle = ClipboardItem::PreviewStyle::Code;
        item.detectedLanguage = ClipboardCodeLanguage::Python;
        service.prewarmHighlights({item});
        // Offering the clip must not start the engine by itself; the warm-up scheduled next does
        // that.
        QCOMPARE(service.engineState(), ClipboardHighlightService::EngineState::NotLoaded);
        service.scheduleIdleWarmUp(std::chrono::milliseconds(50));
        QVERIFY(ready.wait(20000));
        QCOMPARE(service.engineState(), ClipboardHighlightService::EngineState::Ready);
        const auto code = service.highlightedPreview(item);
        QVERIFY(code && code->runs.size() > 1);
        // Once warm, an offered clip is highlighted at once.
        item.id = QUuid::createUuid();
        // The text changes along with the id, because the cache is keyed by text and would
        // otherwise already hold the answer.
        item.title = QStringLiteral("import os\nprint(os.name)\n");
        service.prewarmHighlights({item});
        QVERIFY(ready.wait(20000));
        QVERIFY(service.highlightedPreview(item));
    }

    // With no code clip of a known language waiting, the idle warm-up leaves the engine unloaded;
    // the first such clip offered afterwards starts it and is highlighted at once.
    void anIdleWarmUpWithNothingWaitingLeavesTheEngineUnloaded()
    {
        ClipboardHighlightService service;
        QSignalSpy ready(&service, &ClipboardHighlightService::highlightReady);
        ClipboardItem text;
        text.id = QUuid::createUuid();
        text.title = QStringLiteral("plain words");
        // Code of no known language held for the warm-up is left to its card: detecting it
        // compiles every grammar.
        ClipboardItem undetected;
        undetected.id = QUuid::createUuid();
        undetected.title = QStringLiteral("function f(x) { return x; }");
        undetected.previewStyle = ClipboardItem::PreviewStyle::Code;
        undetected.detectedLanguage = ClipboardCodeLanguage::Unknown;
        service.prewarmHighlights({text, undetected});
        service.scheduleIdleWarmUp(std::chrono::milliseconds(10));
        // Waits 200 ms for a warm-up due after 10 ms, so it has had its chance to run before the
        // state is checked.
        QTest::qWait(200);
        QCOMPARE(service.engineState(), ClipboardHighlightService::EngineState::NotLoaded);
        ClipboardItem code;
        code.id = QUuid::createUuid();
        code.title = QStringLiteral("def f(x):\n    return x\n");
        code.previewStyle = ClipboardItem::PreviewStyle::Code;
        code.detectedLanguage = ClipboardCodeLanguage::Python;
        // The same call that left the engine unloaded before the warm-up now starts it, because
        // the warm-up has already passed.
        service.prewarmHighlights({code});
        QVERIFY(ready.wait(20000));
        QCOMPARE(service.engineState(), ClipboardHighlightService::EngineState::Ready);
        const auto highlighted = service.highlightedPreview(code);
        QVERIFY(highlighted && highlighted->runs.size() > 1);
    }

    void languagesBecomeStyledRuns_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("keywordColor");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("literalColor");
        // The string literal holds "<" and "&", which are special in HTML. They must come back in
        // the text unchanged and inside the string's colour.
        QTest::newRow("swift") << int(ClipboardCodeLanguage::Swift)
                               << "struct Point {\n    let x: Int // origin\n    func f() -> String { \"a<b & c\" }\n}"
                               << "struct"
                               << "#c678dd"
                               << "\"a<b & c\""
                               << "#98c379";
        QTest::newRow("python") << int(ClipboardCodeLanguage::Python) << "def add(a, b):\n    # sum\n    return a + 42"
                                << "def"
                                << "#c678dd"
                                << "42"
                                << "#d19a66";
        QTest::newRow("json") << int(ClipboardCodeLanguage::Json) << "{\"name\": \"x\", \"ok\": true, \"n\": 3}"
                              << "\"name\""
                              << "#d19a66"
                              << "\"x\""
                              << "#98c379";
    }
    void languagesBecomeStyledRuns()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        QFETCH(QString, keyword);
        QFETCH(QString, keywordColor);
        QFETCH(QString, literal);
        QFETCH(QString, literalColor);
        ClipboardHighlightService service;
        const auto code = highlightNow(service, text, ClipboardCodeLanguage(language));
        QVERIFY(code);
        QCOMPARE(service.engineState(), ClipboardHighlightService::EngineState::Ready);
        QCOMPARE(code->text, text);
        // More than three runs rules out both the plain fallback and a result with hardly any
        // markup.
        QVERIFY(code->runs.size() > 3);
        // Checks that the runs tile the text without gaps or overlaps: each must start where the
        // previous ones end. Runs of length 3 and 5 have to start at 0 and 3 and add up to a text
        // of 8 characters.
        int covered = 0;
        for (const auto& run : code->runs) {
            QCOMPARE(run.start, covered);
            covered += run.length;
        }
        QCOMPARE(covered, int(text.size()));
        QCOMPARE(colorAt(*code, keyword), std::optional(themed(keywordColor.toLatin1())));
        QCOMPARE(colorAt(*code, literal), std::optional(themed(literalColor.toLatin1())));
    }

    void clipTextIsOnlyEverAValue()
    {
        ClipboardHighlightService service;
        const QString hostile = QStringLiteral("'); throw new Error('x'); ('\n`${globalThis.hljs = null}`\n</script><b>&amp;</b>\n\\u0000 \"");
        // Both routes are tried: highlighting in a named language and detecting the language
        // first.
        for (ClipboardCodeLanguage language : {ClipboardCodeLanguage::JavaScript, ClipboardCodeLanguage::Unknown}) {
            const auto code = highlightNow(service, hostile, language);
            QVERIFY(code);
            QCOMPARE(code->text, hostile);
        }
        // The engine is still there afterwards.
        const auto after = highlightNow(service, QStringLiteral("let a = 1"), ClipboardCodeLanguage::Swift);
        QVERIFY(after && after->runs.size() > 1);
    }

    void unknownLanguageIsDetectedAndKeyed()
    {
        ClipboardHighlightService service;
        const QString text = QStringLiteral("def f(x):\n    return x * 2\n");
        // The key is the language name, two colons and the text, so an undetected clip is stored
        // under "unknown" even after detection has settled on a language.
        QCOMPARE(ClipboardHighlightService::cacheKey(text, ClipboardCodeLanguage::Unknown), QStringLiteral("unknown::") + text);
        const auto code = highlightNow(service, text, ClipboardCodeLanguage::Unknown);
        QVERIFY(code);
        QCOMPARE(colorAt(*code, QStringLiteral("def")), std::optional(themed("#c678dd")));
    }

    void longTextsAreCutAndShareTheirCacheEntry()
    {
        ClipboardHighlightService service;
        QSignalSpy ready(&service, &ClipboardHighlightService::highlightReady);
        QString base;
        // Each line has 34 characters, so the loop stops after 148 lines at 5032, far beyond the
        // 600 that are kept.
        while (base.size() < 5000)
            base += QStringLiteral("let value = compute(1, 2) // note\n");
        const QString other = base + QStringLiteral("tail that differs");
        const auto first = highlightNow(service, base, ClipboardCodeLanguage::Swift);
        QVERIFY(first);
        QCOMPARE(first->text.size(), 600);
        QCOMPARE(ready.count(), 1);
        // Same first 600 characters: served from the cache, synchronously, without the engine.
        const auto second = service.highlightedPreview(other, ClipboardCodeLanguage::Swift);
        QVERIFY(second);
        QCOMPARE(*second, *first);
        // The count has not moved, so the second text was answered without a new highlight.
        QCOMPARE(ready.count(), 1);
        // Another language is another entry.
        QVERIFY(!service.highlightedPreview(other, ClipboardCodeLanguage::Python));
        QVERIFY(ready.wait(20000));
        QVERIFY(service.highlightedPreview(other, ClipboardCodeLanguage::Python));
    }

    // A preview's colours belong to its own text: two texts of one length and language asked for
    // in turn, and the first again, each get theirs.
    void previewsOfEqualLengthKeepTheirOwnColours()
    {
        ClipboardHighlightService service;
        const auto preview = [&](const QString& text) {
            std::optional<std::optional<ClipboardHighlightedCode>> answer;
            service.highlightForPreview(text, ClipboardCodeLanguage::Python, &service, [&](std::optional<ClipboardHighlightedCode> code) { answer = code; });
            return QTest::qWaitFor([&] { return answer.has_value(); }, 20000) ? *answer : std::nullopt;
        };
        // Each line has 19 characters, making both texts 760 long. That is more than the 600 at
        // which card highlights are cut, so the text comparison below also shows that previews
        // keep their full length.
        const QString keyword = QStringLiteral("def f(x): return x\n").repeated(40);
        const QString text = QStringLiteral("abc f(x): return x\n").repeated(40);
        QCOMPARE(keyword.size(), text.size());
        // A result remembered by length and language alone would hand the second text the colours
        // of the first. Asking for the first again checks that it was not replaced by the second.
        for (const QString& asked : {keyword, text, keyword}) {
            const auto code = preview(asked);
            QVERIFY(code);
            QCOMPARE(code->text, asked);
            QVERIFY(service.hasPreviewHighlight(asked, ClipboardCodeLanguage::Python));
        }
        QCOMPARE(colorAt(*preview(keyword), QStringLiteral("def")), std::optional(themed("#c678dd")));
        QVERIFY(colorAt(*preview(text), QStringLiteral("abc")) != std::optional(themed("#c678dd")));
    }

    void itemsChooseTheirText()
    {
        ClipboardHighlightService service;
        ClipboardItem item;
        item.title = QStringLiteral("let x = 1");
        item.preview = QStringLiteral("let x = 1");
        QVERIFY(!service.highlightedPreview(item)); // plain text clip
        item.previewStyle = ClipboardItem::PreviewStyle::Code;
        // The preview now holds a value that happens to be empty. The title is used only when
        // there is no preview value at all, which is what the reset below arranges.
        item.preview = QString();
        QVERIFY(!service.highlightedPreview(item)); // empty preview wins over the title
        item.preview.reset();
        QSignalSpy ready(&service, &ClipboardHighlightService::highlightReady);
        QVERIFY(!service.highlightedPreview(item)); // started
        QVERIFY(ready.wait(20000));
        // The signal's first argument is the cache key. It starts with "unknown" because the item
        // was never given a language.
        QCOMPARE(ready.at(0).at(0).toString(), QStringLiteral("unknown::let x = 1"));
        const auto code = service.highlightedPreview(item);
        QVERIFY(code);
        QCOMPARE(code->text, item.title);
    }

    void missingEngineGivesThePlainPreview()
    {
        // The second argument replaces the bundled engine script, here with a path that cannot be
        // read. The request must still be answered, with a plain preview in place of an empty
        // result.
        ClipboardHighlightService service(nullptr, QStringLiteral("/nonexistent/highlight.min.js"));
        const QString text = QStringLiteral("struct A {}");
        const auto code = highlightNow(service, text, ClipboardCodeLanguage::Swift);
        QVERIFY(code);
        QCOMPARE(service.engineState(), ClipboardHighlightService::EngineState::Unavailable);
        QCOMPARE(*code, ClipboardHighlightService::plainMonospacedPreview(text));
        QCOMPARE(code->runs.size(), 1);
        // The fallback's opacity is 0.96 times 0.9, or 0.864; the float comparison tolerates a
        // small rounding difference.
        QCOMPARE(code->runs[0].color->alphaF(), 0.96f * 0.9f);
        // Cached like a highlighted result.
        QVERIFY(service.highlightedPreview(text, ClipboardCodeLanguage::Swift));
    }

    void brokenEngineScriptGivesThePlainPreview()
    {
        QTemporaryFile script;
        QVERIFY(script.open());
        // The script defines hljs before it throws, so finding the global is not enough to call
        // the engine ready; the exception has to count as a failed load.
        script.write("var hljs = {}; throw new Error('broken');");
        // Closing flushes the script to disk. The file itself stays until `script` is destroyed,
        // so the service can still open it by name.
        script.close();
        ClipboardHighlightService service(nullptr, script.fileName());
        const auto code = highlightNow(service, QStringLiteral("x = 1"), ClipboardCodeLanguage::Python);
        QVERIFY(code);
        QCOMPARE(service.engineState(), ClipboardHighlightService::EngineState::Unavailable);
        QCOMPARE(code->runs.size(), 1);
    }

    // Covers two input forms. HTML rows use spans and entities. Record rows use "o" with a counted
    // class name to open a span, "t" with a counted text, and a bare "c" to close.
    void markupIsParsedStrictly_data()
    {
        QTest::addColumn<bool>("runs"); // the engine's run records, else highlight.js's HTML
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("text"); // "<reject>" when the markup must be refused
        QTest::newRow("entities") << false << "<span class=\"hljs-string\">&quot;a&lt;b&gt; &amp; &#x27;c&#39;&quot;</span>"
                                  << "\"a<b> & 'c'\"";
        QTest::newRow("nested") << false << "<span class=\"hljs-meta\">#if <span class=\"hljs-string\">x</span></span>y"
                                << "#if xy";
        QTest::newRow("other element") << false << "<b>x</b>"
                                       << "<reject>";
        QTest::newRow("unbalanced") << false << "<span class=\"hljs-string\">x"
                                    << "<reject>";
        QTest::newRow("stray close") << false << "x</span>"
                                     << "<reject>";
        // An entity the parser does not know causes a refusal; passing it through would silently
        // change the clip's text.
        QTest::newRow("unknown entity") << false << "&nbsp;"
                                        << "<reject>";
        QTest::newRow("attribute injection") << false << "<span class=\"a\" onclick=\"x\">y</span>"
                                             << "<reject>";
        // Text is taken by its count, whatever it holds: record letters, digits, markup.
        QTest::newRow("runs: nested") << true << "o9:hljs-metat4:#if o11:hljs-stringt1:xcct1:y"
                                      << "#if xy";
        // After the opening record, "t12:" takes the next twelve characters, "t3:o1:c<b>&a", as
        // they stand. Only the "c" after them closes the span.
        QTest::newRow("runs: text like records") << true << "o11:hljs-stringt12:t3:o1:c<b>&ac"
                                                 << "t3:o1:c<b>&a";
        // Empty input is valid and gives an empty text, unlike the refusals below.
        QTest::newRow("runs: empty") << true << ""
                                     << "";
        QTest::newRow("runs: unbalanced") << true << "o11:hljs-stringt1:x"
                                          << "<reject>";
        QTest::newRow("runs: stray close") << true << "t1:xc"
                                           << "<reject>";
        // Five characters are announced but three remain, and the parser must refuse rather than
        // return a shortened text.
        QTest::newRow("runs: count past the end") << true << "t5:abc"
                                                  << "<reject>";
        QTest::newRow("runs: no count") << true << "t:abc"
                                        << "<reject>";
        // The count has twenty digits and exceeds a 64-bit integer, so the number conversion must
        // fail and not wrap to some usable length.
        QTest::newRow("runs: huge count") << true << "t99999999999999999999:abc"
                                          << "<reject>";
        QTest::newRow("runs: unknown record") << true << "x1:a"
                                              << "<reject>";
    }
    void markupIsParsedStrictly()
    {
        QFETCH(bool, runs);
        QFETCH(QString, markup);
        QFETCH(QString, text);
        const auto code = runs ? ClipboardHighlightMarkup::parseRuns(markup, atomOneDark()) : ClipboardHighlightMarkup::parse(markup, atomOneDark());
        if (text == QLatin1String("<reject>")) {
            QVERIFY(!code);
            return;
        }
        QVERIFY(code);
        QCOMPARE(code->text, text);
        // Both forms style alike: the string inside the meta is a string, the rest plain.
        if (QTest::currentDataTag() == QByteArrayLiteral("nested") || QTest::currentDataTag() == QByteArrayLiteral("runs: nested")) {
            // The three runs are "#if ", "x" and "y". The last one follows both closes and must be
            // back at the base colour.
            QCOMPARE(code->runs.size(), 3);
            QCOMPARE(code->runs.at(1).color, atomOneDark().resolve({{"hljs-meta"}, {"hljs-string"}}).color);
            QCOMPARE(code->runs.at(2).color, atomOneDark().resolve({}).color);
        }
    }

    void themeFollowsSpecificityAndDescent()
    {
        const ClipboardHighlightTheme theme = atomOneDark();
        QCOMPARE(theme.resolve({}).color, std::optional(QColor("#abb2bf")));
        QCOMPARE(theme.resolve({{"hljs-meta"}}).color, std::optional(QColor("#61aeee")));
        // The outer list is the chain of nested elements, outermost first, and each inner list
        // holds the classes of one element. Here a string sits inside a meta and takes the
        // string's colour.
        QCOMPARE(theme.resolve({{"hljs-meta"}, {"hljs-string"}}).color, std::optional(QColor("#98c379")));
        // One element with two classes, unlike the nested pair above. The second class selects the
        // colour, as the differing result for "function_" shows.
        QCOMPARE(theme.resolve({{"hljs-title", "class_"}}).color, std::optional(QColor("#e6c07b")));
        QCOMPARE(theme.resolve({{"hljs-title", "function_"}}).color, std::optional(QColor("#61aeee")));
        QVERIFY(theme.resolve({{"hljs-comment"}}).italic);
        QVERIFY(theme.resolve({{"hljs-comment"}, {"hljs-doctag"}}).italic); // inherited
    }
};

QTEST_MAIN(HighlightTest)
#include "tst_highlight.moc"
