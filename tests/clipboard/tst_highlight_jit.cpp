#include "features/clipboard/ClipboardHighlightEngine.h"
#include "features/clipboard/ClipboardHighlightEngineThread.h"
#include "features/clipboard/ClipboardHighlightService.h"

#include <QFile>
#include <QtTest>

// Every expression a bundled grammar can use compiles to JavaScriptCore's regexp JIT code once
// the grammars are rewritten. Read from the engine's own report, which debug builds keep when
// asked (release builds have no report and skip).
class HighlightJitTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ClipboardHighlightEngine> m_engine;

private slots:
    void initTestCase()
    {
        qputenv("KALVOR_HIGHLIGHT_REGEXP_REPORT", "1");
        QFile script(ClipboardHighlightService::defaultEngineResource());
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QByteArray source = script.readAll();
        QString error;
        bool reporting = false;
        QVERIFY(ClipboardHighlightEngineThread::run([&] {
            m_engine = ClipboardHighlightEngine::create(source, &error);
            reporting = !ClipboardHighlightEngineThread::regexpReportPath().isEmpty();
        }));
        QVERIFY2(m_engine, qPrintable(error));
        if (!reporting)
            QSKIP("the engine's expression report is kept by debug builds only");
    }

    void cleanupTestCase()
    {
        ClipboardHighlightEngineThread::run([this] { m_engine.reset(); });
    }

    void noGrammarExpressionIsInterpreted_data()
    {
        QTest::addColumn<QString>("language");
        // The bundled languages, as tst_highlight_equivalence lists them from the engine's file.
        for (const char* name : {"bash", "c", "cpp", "csharp", "css", "diff", "go", "graphql", "ini", "java", "javascript", "json",
                                 "kotlin", "less", "lua", "makefile", "markdown", "objectivec", "perl", "php", "php-template",
                                 "plaintext", "python", "python-repl", "r", "ruby", "rust", "scss", "shell", "sql", "swift",
                                 "typescript", "vbnet", "wasm", "xml", "yaml"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void noGrammarExpressionIsInterpreted()
    {
        QFETCH(QString, language);
        std::optional<QStringList> interpreted;
        QVERIFY(ClipboardHighlightEngineThread::run([&] { interpreted = m_engine->interpretedExpressions(language); }));
        QVERIFY(interpreted);
        QVERIFY2(interpreted->isEmpty(), qPrintable(interpreted->join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(HighlightJitTest)
#include "tst_highlight_jit.moc"
