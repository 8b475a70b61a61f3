#include "ClipboardHighlightEngine.h"

#include "ClipboardHighlightEngineThread.h"
#include "ClipboardHighlightGrammarTuning.h"
#include "ClipboardJavaScriptCore.h"

#include <QFile>

namespace {
const ClipboardJavaScriptCore& jsc() { return ClipboardJavaScriptCore::library(); }
} // namespace

namespace {
QString toQString(JSStringRef string)
{
    return QString(reinterpret_cast<const QChar*>(jsc().JSStringGetCharactersPtr(string)), qsizetype(jsc().JSStringGetLength(string)));
}

JSStringRef toJSString(const QString& text)
{
    return jsc().JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(text.utf16()), size_t(text.size()));
}

// Text of ASCII characters only (and no NUL) goes to the engine as a string of 8-bit characters,
// the form JavaScriptCore gives ASCII text it reads itself: its regular expressions and string
// operations then run on one byte a character, and the markup they build stays 8-bit. Any other
// text keeps its UTF-16 form.
JSStringRef toCompactJSString(const QString& text)
{
    const ushort* characters = text.utf16();
    const qsizetype size = text.size();
    ushort bits = 0;
    bool hasNul = false;
    for (qsizetype i = 0; i < size; ++i) {
        bits |= characters[i];
        hasNul |= characters[i] == 0;
    }
    if (bits >= 0x80 || hasNul)
        return toJSString(text);
    return jsc().JSStringCreateWithUTF8CString(text.toLatin1().constData());
}

QString describe(JSContextRef context, JSValueRef value)
{
    if (!value)
        return QStringLiteral("no value");
    JSStringRef string = jsc().JSValueToStringCopy(context, value, nullptr);
    if (!string)
        return QStringLiteral("unprintable exception");
    const QString text = toQString(string);
    jsc().JSStringRelease(string);
    return text;
}

// Our own glue, the only other scripts evaluated. highlight.js builds a tree of scoped tokens
// and writes it as HTML, escaping every piece of text; we read the tree itself instead, written
// as runs: "t<n>:<n characters of text>", "o<n>:<n characters of the scope's class list>" and
// "c" (the scope closes). The class lists are those highlight.js puts in its HTML, so the theme
// resolves them alike. Its emitter is replaced only to leave out the HTML it would write for every
// result; the HTML stays at hand (`html` argument) for comparing with highlight.js elsewhere.
constexpr const char* runWriterSource = R"JS(
var runWriter = (function () {
    'use strict';
    // The emitter highlight.js uses, from a result (the plain-text grammar costs nothing to compile).
    const any = hljs.getLanguage('plaintext') ? 'plaintext' : hljs.listLanguages()[0];
    const TreeEmitter = hljs.highlight('', { language: any })._emitter.constructor;
    // As highlight.js names a scope's classes: "title.class" is "hljs-title class_".
    function scopeClasses(scope, prefix) {
        if (scope.startsWith('language:'))
            return scope.replace('language:', 'language-');
        if (scope.includes('.')) {
            const parts = scope.split('.');
            return [prefix + parts.shift(), ...parts.map((part, i) => part + '_'.repeat(i + 1))].join(' ');
        }
        return prefix + scope;
    }
    function write(root, prefix) {
        let out = '';
        (function walk(node) {
            if (typeof node === 'string') {
                out += 't' + node.length + ':' + node;
                return;
            }
            if (!node.children)
                return;
            const classes = node.scope ? scopeClasses(node.scope, prefix) : null;
            if (classes !== null)
                out += 'o' + classes.length + ':' + classes;
            for (const child of node.children)
                walk(child);
            if (classes !== null)
                out += 'c';
        })(root);
        return out;
    }
    class RunEmitter extends TreeEmitter {
        // What highlight.js stores as a result's `value`: the runs, written once.
        toHTML() {
            if (this.runs === undefined)
                this.runs = write(this.rootNode, this.options.classPrefix);
            return this.runs;
        }
    }
    hljs.configure({ __emitter: RunEmitter });
    // A result's `value` is not always its tree (text no grammar claimed is only escaped), so
    // the tree is read from the result's emitter.
    return {
        runs: result => result._emitter.toHTML(),
        html: result => TreeEmitter.prototype.toHTML.call(result._emitter),
    };
})();
)JS";

constexpr const char* glueSource = R"JS(
(function (code, language, html) {
    if (typeof hljs !== 'object' || hljs === null)
        throw new Error('highlight.js is not loaded');
    const result = language ? hljs.highlight(code, { language: language, ignoreIllegals: true }) : hljs.highlightAuto(code);
    return html ? runWriter.html(result) : runWriter.runs(result);
})
)JS";

// Compiles one grammar (`name`), or with no name lists the grammars detection runs, as
// "a,b,c". highlight.js compiles a grammar the first time it highlights with it and keeps it.
constexpr const char* compileSource = R"JS(
(function (name) {
    if (name) {
        hljs.highlight('', { language: name, ignoreIllegals: true });
        return '';
    }
    return hljs.listLanguages().filter(language => hljs.autoDetection(language)).join(',');
})
)JS";

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}
}

struct ClipboardHighlightEngine::Context {
    JSContextGroupRef group = nullptr;
    JSGlobalContextRef global = nullptr;
    JSObjectRef highlightFunction = nullptr;
    JSObjectRef compileFunction = nullptr;
    // Whether every grammar detection runs has been compiled.
    bool detectionCompiled = false;

    // `function` (one of our glue functions) with string arguments; its result as text, or
    // nothing with `error` set.
    std::optional<QString> callText(JSObjectRef function, std::initializer_list<JSValueRef> arguments, QString* error)
    {
        JSValueRef exception = nullptr;
        JSValueRef result = jsc().JSObjectCallAsFunction(global, function, nullptr, arguments.size(), std::data(arguments), &exception);
        if (exception || !result) {
            setError(error, exception ? describe(global, exception) : QStringLiteral("no result"));
            return std::nullopt;
        }
        if (!jsc().JSValueIsString(global, result)) {
            setError(error, QStringLiteral("The engine did not return text."));
            return std::nullopt;
        }
        JSStringRef string = jsc().JSValueToStringCopy(global, result, nullptr);
        if (!string) {
            setError(error, QStringLiteral("The engine's result is unreadable."));
            return std::nullopt;
        }
        const QString text = toQString(string);
        jsc().JSStringRelease(string);
        return text;
    }

    // Detection runs every grammar, and the first detection compiles them all: on a busy machine
    // more than one call's time limit. Each grammar is compiled in a call of its own first, so the
    // limit bounds only the detection itself. A grammar that fails to compile is left to the
    // detection, as before.
    void compileForDetection()
    {
        if (detectionCompiled)
            return;
        detectionCompiled = true;
        const auto compile = [this](const QString& name) {
            JSStringRef string = toJSString(name);
            const JSValueRef value = jsc().JSValueMakeString(global, string);
            jsc().JSStringRelease(string);
            return callText(compileFunction, {value}, nullptr);
        };
        const std::optional<QString> names = compile(QString());
        for (const QString& name : names.value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts))
            compile(name);
    }

    // The JavaScript VM is deliberately kept until the process ends. Tearing it down runs
    // JavaScriptCore's C++ destructors through the application's own copies of the standard
    // library's shared-pointer code, which instrumented (sanitizer) builds reject, and the
    // application holds its one engine for its whole life anyway.
    ~Context() = default;

    // Evaluates our own script text; the value, or nothing with `error` set.
    JSValueRef evaluate(const QString& source, const QString& name, QString* error)
    {
        JSStringRef script = toJSString(source);
        JSStringRef sourceURL = toJSString(name);
        JSValueRef exception = nullptr;
        JSValueRef result = jsc().JSEvaluateScript(global, script, nullptr, sourceURL, 1, &exception);
        jsc().JSStringRelease(script);
        jsc().JSStringRelease(sourceURL);
        if (exception) {
            setError(error, QStringLiteral("%1 failed: %2").arg(name, describe(global, exception)));
            return nullptr;
        }
        return result;
    }
};

ClipboardHighlightEngine::~ClipboardHighlightEngine() { ClipboardHighlightEngineThread::removeQuietCollection(m_quietCollection); }

std::unique_ptr<ClipboardHighlightEngine> ClipboardHighlightEngine::create(const QByteArray& script, QString* error)
{
    if (script.isEmpty()) {
        setError(error, QStringLiteral("The highlighting engine's script is empty."));
        return nullptr;
    }
    Q_ASSERT_X(ClipboardHighlightEngineThread::isCurrent(), "ClipboardHighlightEngine::create",
               "engines live on the highlighting engine thread");
    if (!jsc().loaded) {
        setError(error, QStringLiteral("JavaScriptCore cannot be loaded: %1").arg(jsc().error));
        return nullptr;
    }
    std::unique_ptr<ClipboardHighlightEngine> engine(new ClipboardHighlightEngine);
    engine->m_context = std::make_unique<Context>();
    Context& context = *engine->m_context;
    context.group = jsc().JSContextGroupCreate();
    context.global = jsc().JSGlobalContextCreateInGroup(context.group, nullptr);
    if (!context.global) {
        setError(error, QStringLiteral("Cannot create a JavaScript context."));
        return nullptr;
    }
    if (!context.evaluate(QString::fromUtf8(script), QStringLiteral("highlight.min.js"), error))
        return nullptr;
    if (!context.evaluate(QString::fromUtf8(ClipboardHighlightGrammarTuning::script()), QStringLiteral("grammar-tuning.js"), error))
        return nullptr;
    if (!context.evaluate(QString::fromLatin1(runWriterSource), QStringLiteral("run-writer.js"), error))
        return nullptr;
    JSValueRef glue = context.evaluate(QString::fromLatin1(glueSource), QStringLiteral("glue.js"), error);
    if (!glue)
        return nullptr;
    JSObjectRef function = jsc().JSValueToObject(context.global, glue, nullptr);
    if (!function || !jsc().JSObjectIsFunction(context.global, function)) {
        setError(error, QStringLiteral("The highlighting glue is not a function."));
        return nullptr;
    }
    jsc().JSValueProtect(context.global, function);
    context.highlightFunction = function;
    JSValueRef compile = context.evaluate(QString::fromLatin1(compileSource), QStringLiteral("compile.js"), error);
    JSObjectRef compileFunction = compile ? jsc().JSValueToObject(context.global, compile, nullptr) : nullptr;
    if (!compileFunction || !jsc().JSObjectIsFunction(context.global, compileFunction)) {
        setError(error, QStringLiteral("The grammar compiler glue is not a function."));
        return nullptr;
    }
    jsc().JSValueProtect(context.global, compileFunction);
    context.compileFunction = compileFunction;
    // Probe once, so an engine that loads but cannot highlight is reported as missing now.
    if (!engine->highlight(QStringLiteral("x = 1"), QStringLiteral("python"), error))
        return nullptr;
    // The engine's expression report (a debug diagnostic) slows compiling many times over: no
    // limit while it is written.
    if (ClipboardHighlightEngineThread::regexpReportPath().isEmpty())
        jsc().JSContextGroupSetExecutionTimeLimit(context.group, callTimeLimitSeconds, nullptr, nullptr);
    // Once the work has gone quiet the garbage of the last calls goes in one collection, so the
    // engine's own timers need not run (nor wake the thread) while the application idles.
    engine->m_quietCollection = ClipboardHighlightEngineThread::addQuietCollection(
        [global = context.global] { jsc().JSSynchronousGarbageCollectForDebugging(global); });
    return engine;
}

const char* ClipboardHighlightEngine::runWriterScript() { return runWriterSource; }

std::optional<QStringList> ClipboardHighlightEngine::interpretedExpressions(const QString& language)
{
    const QString reportPath = ClipboardHighlightEngineThread::regexpReportPath();
    if (reportPath.isEmpty())
        return std::nullopt;
    QFile report(reportPath);
    if (!report.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 start = report.size();
    report.close();
    // Every expression the grammar can use runs once, so the engine compiles (and reports) each.
    Context& context = *m_context;
    JSStringRef probeSource = toJSString(QStringLiteral("(function (name) { return grammarTuning.probe(hljs, name); })"));
    JSValueRef probe = jsc().JSEvaluateScript(context.global, probeSource, nullptr, nullptr, 1, nullptr);
    jsc().JSStringRelease(probeSource);
    JSObjectRef probeFunction = probe ? jsc().JSValueToObject(context.global, probe, nullptr) : nullptr;
    if (!probeFunction)
        return std::nullopt;
    JSStringRef name = toJSString(language);
    const JSValueRef arguments[1] = {jsc().JSValueMakeString(context.global, name)};
    jsc().JSStringRelease(name);
    JSValueRef exception = nullptr;
    jsc().JSObjectCallAsFunction(context.global, probeFunction, nullptr, 1, arguments, &exception);
    if (exception || !report.open(QIODevice::ReadOnly) || !report.seek(start))
        return std::nullopt;
    // The engine's report: "<pattern> : Can't JIT a pattern containing <reason>".
    QStringList found;
    const QList<QByteArray> lines = report.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype at = line.indexOf(" : Can't JIT ");
        if (at < 0)
            continue;
        // highlight.js's own group counting runs each rule once with "|" appended: not a
        // grammar's working expression.
        if (line.left(at).endsWith("|/"))
            continue;
        found.append(QString::fromUtf8(line.mid(at + 3)) + QStringLiteral(": ") + QString::fromUtf8(line.left(std::min<qsizetype>(at, 120))));
    }
    return found;
}

void ClipboardHighlightEngine::releaseGarbage()
{
    jsc().JSGarbageCollect(m_context->global);
}

std::optional<QString> ClipboardHighlightEngine::highlight(const QString& code, const QString& language, QString* error)
{
    return call(code, language, false, error);
}

std::optional<QString> ClipboardHighlightEngine::highlightHtml(const QString& code, const QString& language, QString* error)
{
    return call(code, language, true, error);
}

std::optional<QString> ClipboardHighlightEngine::call(const QString& code, const QString& language, bool asHtml, QString* error)
{
    Context& context = *m_context;
    if (language.isEmpty())
        context.compileForDetection();
    JSStringRef codeString = toCompactJSString(code);
    JSStringRef languageString = toJSString(language);
    const JSValueRef codeValue = jsc().JSValueMakeString(context.global, codeString);
    const JSValueRef languageValue = jsc().JSValueMakeString(context.global, languageString);
    jsc().JSStringRelease(codeString);
    jsc().JSStringRelease(languageString);
    return context.callText(context.highlightFunction, {codeValue, languageValue, jsc().JSValueMakeBoolean(context.global, asHtml)}, error);
}
