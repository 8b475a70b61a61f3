#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// highlight.js running in a JavaScriptCore context of its own. Only our own fixed script text is
// ever evaluated; the code to highlight and the language name are handed to a function as string
// values, so clip text can never become script. Each call has an execution time limit, so a text
// that sends a grammar into a slow path costs a bounded moment, not a stuck worker.
// Not thread-safe: an engine is created, used and destroyed on ClipboardHighlightEngineThread,
// which also runs the engine's collection timers while work is recent and collects the engine's
// garbage once when the work has gone quiet.
class ClipboardHighlightEngine {
public:
    // Seconds one highlight call may run before it is stopped.
    static constexpr double callTimeLimitSeconds = 2.0;

    ~ClipboardHighlightEngine();
    ClipboardHighlightEngine(const ClipboardHighlightEngine&) = delete;
    ClipboardHighlightEngine& operator=(const ClipboardHighlightEngine&) = delete;

    // Loads the engine's script (highlight.min.js). Nothing, with `error` set, when it does not
    // evaluate or does not define the engine.
    static std::unique_ptr<ClipboardHighlightEngine> create(const QByteArray& script, QString* error = nullptr);

    // `code` highlighted in `language` (an engine language name), or with the language detected
    // when `language` is empty, as styled runs (read by ClipboardHighlightMarkup::parseRuns).
    // Illegal syntax is ignored. Nothing on failure.
    std::optional<QString> highlight(const QString& code, const QString& language, QString* error = nullptr);
    // The same highlighting as highlight.js's own HTML (ClipboardHighlightMarkup::parse), to
    // compare with highlight.js run elsewhere.
    std::optional<QString> highlightHtml(const QString& code, const QString& language, QString* error = nullptr);

    // The script that makes highlight.js write runs (`runWriter.runs(result)`), for running the
    // same reading of a result on another JavaScript engine.
    static const char* runWriterScript();

    // Expressions of `language`'s grammar that JavaScriptCore runs in its regexp interpreter
    // instead of JIT code, as the engine reports them (each one's reason and the start of its
    // pattern). Nothing unless the engine's report is on (debug builds started with
    // KALVOR_HIGHLIGHT_REGEXP_REPORT=1, see ClipboardHighlightEngineThread).
    std::optional<QStringList> interpretedExpressions(const QString& language);

    // Tells the engine that the garbage of earlier calls may go: its next full collection is
    // brought forward (it runs while the thread services the engine's timers, or at the
    // collection that follows the work).
    void releaseGarbage();

private:
    ClipboardHighlightEngine() = default;
    std::optional<QString> call(const QString& code, const QString& language, bool asHtml, QString* error);
    struct Context;
    std::unique_ptr<Context> m_context;
    quint64 m_quietCollection = 0;
};
