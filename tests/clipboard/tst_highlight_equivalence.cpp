#include "features/clipboard/ClipboardHighlightEngine.h"
#include "features/clipboard/ClipboardHighlightEngineThread.h"
#include "features/clipboard/ClipboardHighlightMarkup.h"
#include "features/clipboard/ClipboardHighlightService.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <dlfcn.h>

// Our engine (highlight.js in JavaScriptCore, with its grammars rewritten for the regexp JIT)
// against node running the pristine highlight.js file on the same samples: every bundled
// language must give the same HTML and the same styled runs.
namespace {
QString samplesDirectory()
{
    return qEnvironmentVariable("KALVOR_TEST_SOURCE_DIR") + QStringLiteral("/clipboard/tst_highlight_samples");
}
} // namespace

// JavaScriptCore's regexp interpreter, as the engine's own library calls it (through its
// procedure linkage table, so this executable's definition comes first). A match the JIT gives
// up on (its saved-context buffer full, say) is run again from the start in the interpreter;
// nothing else reports that, so calls are counted here and passed on.
struct InterpretedInput { // WTF::StringView, passed in two registers
    const void* characters;
    quint64 lengthAndWidth;
};

namespace {
using Interpret = int (*)(void*, InterpretedInput, unsigned, unsigned*);
std::atomic<int> interpretedMatches{0};
// Every call the hook saw, never reset: compiling the grammars runs highlight.js's own pattern
// rewriting in the interpreter, so a run that saw none had no hook, and proved nothing.
std::atomic<int> interpretedEver{0};
constexpr const char* interpretSymbol = "_ZN3JSC4Yarr9interpretEPNS0_15BytecodePatternEN3WTF10StringViewEjPj";

Interpret libraryInterpret()
{
    static const Interpret function = [] {
        void* handle = dlopen("libjavascriptcoregtk-4.1.so.0", RTLD_NOW | RTLD_NOLOAD);
        return handle ? reinterpret_cast<Interpret>(dlsym(handle, interpretSymbol)) : nullptr;
    }();
    return function;
}
} // namespace

extern "C" int countedInterpret(void* pattern, InterpretedInput input, unsigned start, unsigned* output) __asm__(
    "_ZN3JSC4Yarr9interpretEPNS0_15BytecodePatternEN3WTF10StringViewEjPj");
extern "C" __attribute__((visibility("default"))) int countedInterpret(void* pattern, InterpretedInput input, unsigned start,
                                                                       unsigned* output)
{
    interpretedMatches.fetch_add(1);
    interpretedEver.fetch_add(1);
    return libraryInterpret()(pattern, input, start, output);
}

namespace {
constexpr const char* nodeDriver = R"JS(
const hljs = require(process.argv[2]);
const fs = require('fs');
const path = require('path');
const out = { languages: hljs.listLanguages(), html: {} };
for (const file of fs.readdirSync(process.argv[3])) {
    const name = path.basename(file, '.txt');
    if (!hljs.getLanguage(name))
        continue;
    const code = fs.readFileSync(path.join(process.argv[3], file), 'utf8');
    out.html[name] = hljs.highlight(code, { language: name, ignoreIllegals: true }).value;
}
process.stdout.write(JSON.stringify(out));
)JS";
}

class HighlightEquivalenceTest : public QObject {
    Q_OBJECT
private:
    QJsonObject m_node;
    std::unique_ptr<ClipboardHighlightEngine> m_engine;
    std::optional<ClipboardHighlightTheme> m_theme;

private slots:
    void initTestCase()
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        QVERIFY2(!node.isEmpty(), "node is missing: run scripts/install-deps.sh");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString driver = dir.filePath(QStringLiteral("driver.js"));
        QFile out(driver);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(nodeDriver);
        out.close();
        QProcess process;
        process.start(node, {driver, QStringLiteral(KALVOR_HIGHLIGHTJS_FILE), samplesDirectory()});
        QVERIFY(process.waitForFinished(120000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        m_node = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        QVERIFY(!m_node.value("languages").toArray().isEmpty());

        QFile script(ClipboardHighlightService::defaultEngineResource());
        QFile theme(ClipboardHighlightService::defaultThemeResource());
        QVERIFY(script.open(QIODevice::ReadOnly) && theme.open(QIODevice::ReadOnly));
        m_theme = ClipboardHighlightTheme::parse(theme.readAll());
        QVERIFY(m_theme);
        const QByteArray source = script.readAll();
        QString error;
        QVERIFY(ClipboardHighlightEngineThread::run([&] { m_engine = ClipboardHighlightEngine::create(source, &error); }));
        QVERIFY2(m_engine, qPrintable(error));
    }

    void cleanupTestCase()
    {
        ClipboardHighlightEngineThread::run([this] { m_engine.reset(); });
        QVERIFY2(interpretedEver.load() > 0, "the interpreter was never seen: the count of interpreted matches checked nothing");
    }

    // A sample for every language the engine bundles, and nothing else.
    void everyBundledLanguageHasASample()
    {
        QStringList languages;
        for (const QJsonValue& value : m_node.value("languages").toArray())
            languages << value.toString();
        QStringList samples = QDir(samplesDirectory()).entryList({QStringLiteral("*.txt")}, QDir::Files);
        for (QString& sample : samples)
            sample.chop(4);
        languages.sort();
        samples.sort();
        QCOMPARE(samples, languages);
    }

    void sameOutputAsPristineHighlightJs_data()
    {
        QTest::addColumn<QString>("language");
        for (const QJsonValue& value : m_node.value("languages").toArray())
            QTest::newRow(qPrintable(value.toString())) << value.toString();
    }
    void sameOutputAsPristineHighlightJs()
    {
        QFETCH(QString, language);
        QFile file(samplesDirectory() + QLatin1Char('/') + language + QStringLiteral(".txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString code = QString::fromUtf8(file.readAll());
        const QString expected = m_node.value("html").toObject().value(language).toString();
        QVERIFY(!expected.isEmpty());

        std::optional<QString> html;
        QVERIFY(ClipboardHighlightEngineThread::run([&] { html = m_engine->highlightHtml(code, language); }));
        QVERIFY(html);
        QCOMPARE(*html, expected);

        // Once the grammar is compiled, every match runs in the regexp JIT's code: none is
        // handed to the interpreter on this input. The runs the application reads style the
        // text as highlight.js's HTML does.
        QVERIFY(libraryInterpret());
        interpretedMatches = 0;
        std::optional<QString> runs;
        QVERIFY(ClipboardHighlightEngineThread::run([&] { runs = m_engine->highlight(code, language); }));
        QCOMPARE(interpretedMatches.load(), 0);
        QVERIFY(runs);
        const auto ours = ClipboardHighlightMarkup::parseRuns(*runs, *m_theme);
        const auto theirs = ClipboardHighlightMarkup::parse(expected, *m_theme);
        QVERIFY(ours && theirs);
        QCOMPARE(ours->text, code);
        QCOMPARE(*ours, *theirs);
    }
};

QTEST_GUILESS_MAIN(HighlightEquivalenceTest)
#include "tst_highlight_equivalence.moc"
