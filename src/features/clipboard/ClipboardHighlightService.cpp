/*
 * Turns clipboard code into styled runs without blocking the caller. A request becomes a key made
 * from language and text; a cached result answers at once, and a miss is posted to a worker on the
 * engine thread, whose answer is sent back to this object's thread, cached and handed to the
 * callbacks waiting on that key. Clip highlights and larger preview highlights have separate
 * caches but share the in-flight set and the waiting map. The engine starts with the first request
 * or the idle warm-up, and the worker must move to the engine thread before any call is posted to
 * it.
 */
#include "ClipboardHighlightService.h"

#include "ClipboardContentClassifier.h"
#include "ClipboardHighlightEngine.h"
#include "ClipboardHighlightEngineThread.h"
#include "ClipboardHighlightMarkup.h"
#include "platform/BoundedRead.h"
#include "utilities/Logger.h"

#include "utilities/PropertyAssign.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTextBoundaryFinder>

KALVOR_DECLARE_LOGGER(log, "ClipboardHighlightService")

namespace {
// An empty file counts as unreadable, like one that does not open, so load() reports the
// resource's path instead of handing empty bytes to the engine or the theme parser.
std::optional<QByteArray> readResource(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<QByteArray> bytes = readAtMost(file, limit);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return bytes;
}
}

// Owns the engine and the theme on the highlighting thread.
class ClipboardHighlightWorker : public QObject {
public:
    // No QObject parent is passed on: Qt refuses to move an object with a parent to another
    // thread, and warmUp() moves this one.
    explicit ClipboardHighlightWorker(ClipboardHighlightService* service)
        : m_service(service)
    { }

    // The steps run in order and stop at the first failure, which leaves m_engine null. That null
    // is the one sign of failure the other methods test.
    void load(const QString& engineResource, const QString& themeResource)
    {
        QString error;
        const std::optional<QByteArray> script = readResource(engineResource, 16 * 1024 * 1024);
        const std::optional<QByteArray> css = readResource(themeResource, 1024 * 1024);
        if (!script) {
            error = QStringLiteral("cannot read %1").arg(engineResource);
        } else if (!css || !(m_theme = ClipboardHighlightTheme::parse(*css))) {
            error = QStringLiteral("cannot read the theme %1").arg(themeResource);
        } else {
            // Reached only once m_theme holds a parsed theme. highlight() relies on this: it
            // dereferences m_theme after checking nothing but m_engine.
            m_engine = ClipboardHighlightEngine::create(*script, &error);
        }
        const bool ready = m_engine != nullptr;
        if (!ready)
            log().error(QStringLiteral("Highlighting engine unavailable, code is shown plain: %1").arg(error));
        // Passing the service as context runs the lambda on the service's thread, so the state
        // changes and its signal is emitted there, not on the engine thread.
        QMetaObject::invokeMethod(m_service, [service = m_service, ready] {
            service->setEngineState(ready ? ClipboardHighlightService::EngineState::Ready
                                          : ClipboardHighlightService::EngineState::Unavailable);
        });
    }

    // A few calls on a small sample: the language's grammar is compiled and the engine's hot
    // paths reach its optimising tiers before a clip needs them.
    void warmLanguage(ClipboardCodeLanguage language)
    {
        if (!m_engine)
            return;
        // An empty name asks the engine to detect the language.
        const QString name = language == ClipboardCodeLanguage::Unknown ? QString() : ClipboardCodeLanguages::hljsName(language);
        // Detection runs every grammar: once compiles them all.
        const int calls = name.isEmpty() ? 1 : ClipboardHighlightService::languageWarmUpCalls;
        for (int i = 0; i < calls; ++i)
            m_engine->highlight(warmUpSample(), name);
        // Expressions the JIT refuses still give the right result, only more slowly, so nothing
        // else would show them. Detection is skipped because it has no single grammar to ask
        // about.
        if (!name.isEmpty()) {
            if (const std::optional<QStringList> interpreted = m_engine->interpretedExpressions(name); interpreted && !interpreted->isEmpty())
                log().warning(QStringLiteral("Grammar %1: %2 expression(s) run in the regexp interpreter, not JIT code: %3")
                                  .arg(name)
                                  .arg(interpreted->size())
                                  .arg(interpreted->join(QStringLiteral("; "))));
        }
        m_engine->releaseGarbage();
    }

    static QString warmUpSample()
    {
        // Mixes comments, strings, numbers, markup, JSON, SQL, CSS and shell, so that one text
        // meets rules of many different grammars.
        return QStringLiteral(
            "// sample\n# sample\nimport x from \"y\";\n<a href=\"b\">c</a>\n{\"key\": [1, 2.5e3, true, null]}\n"
            "def f(a, b=0x1F):\n    return a + b  # sum\nfunc g(_ v: Int) -> String { return \"\\(v)\" }\n"
            "SELECT name FROM t WHERE id = 'x';\n.a > b { color: #fff; }\necho \"$HOME\" | grep -v x\n");
    }

    // Each path ends in exactly one answer for the key. A missing engine, a failed run, malformed
    // records or altered text all fall back to the same text in one plain style, because request()
    // keeps the key in flight, and its waiters unanswered, until an answer arrives.
    void highlight(const QString& key, const QString& text, ClipboardCodeLanguage language, bool forPreview)
    {
        std::optional<ClipboardHighlightedCode> result;
        if (m_engine) {
            const QString name = language == ClipboardCodeLanguage::Unknown ? QString() : ClipboardCodeLanguages::hljsName(language);
            if (const std::optional<QString> runs = m_engine->highlight(text, name)) {
                result = ClipboardHighlightMarkup::parseRuns(*runs, *m_theme, ClipboardHighlightService::codeColorAlpha);
                // The engine must give back exactly the text it was given, only styled.
                if (result && result->text != text)
                    result.reset();
            }
        }
        if (!result)
            result = ClipboardHighlightService::plainMonospacedPreview(text);
        // The lambda holds copies of the key and result, as it runs after this call has returned.
        // forPreview must match the kind of key, since it alone decides which cache receives the
        // result.
        QMetaObject::invokeMethod(m_service, [service = m_service, key, result, forPreview] {
            if (forPreview)
                service->deliverPreview(key, result);
            else
                service->deliver(key, result);
        });
    }

private:
    ClipboardHighlightService* m_service;
    std::unique_ptr<ClipboardHighlightEngine> m_engine;
    std::optional<ClipboardHighlightTheme> m_theme;
};

ClipboardHighlightService::ClipboardHighlightService(QObject* parent, QString engineResource, QString themeResource)
    : QObject(parent)
    , m_engineResource(std::move(engineResource))
    , m_themeResource(std::move(themeResource))
    , m_cache(cacheLimit)
    , m_previewCache(previewCacheLimit)
{
    // The worker moves to the engine thread when the engine is first needed.
    m_worker = new ClipboardHighlightWorker(this);
    m_idleWarmUp.setSingleShot(true);
    connect(&m_idleWarmUp, &QTimer::timeout, this, &ClipboardHighlightService::idleWarmUp);
}

ClipboardHighlightService::~ClipboardHighlightService()
{
    // The engine goes on the thread it lives on, after the work already queued for it. Once the
    // thread has stopped (the application is going) it is released here without touching the
    // engine's heap.
    ClipboardHighlightWorker* worker = std::exchange(m_worker, nullptr);
    // A worker that never left this thread is deleted directly. Otherwise run() is asked to delete
    // it on the engine thread, and only if it returns false is the delete done here, so the worker
    // is deleted once in each case.
    if (!m_workerOnEngineThread || !ClipboardHighlightEngineThread::run([worker] { delete worker; }))
        delete worker;
}

ClipboardHighlightService& ClipboardHighlightService::shared()
{
    // The application object owns the instance and deletes it. The QPointer then becomes null, so
    // a later call makes a new service instead of returning a dangling reference.
    static QPointer<ClipboardHighlightService> instance;
    if (!instance)
        instance = new ClipboardHighlightService(QCoreApplication::instance());
    return *instance;
}

// Callers may call this freely before each use of the worker: past the first start it returns at
// the state check. A failed load leaves the state at Unavailable, not NotLoaded, so it is not
// tried again here.
void ClipboardHighlightService::warmUp()
{
    if (m_engineState != EngineState::NotLoaded)
        return;
    QThread* thread = ClipboardHighlightEngineThread::thread();
    if (!thread)
        return; // the application is going
    setEngineState(EngineState::Loading);
    // Qt lets an object be pushed to another thread only from the thread it lives on, so the move
    // happens here, before the first post. The flag below tells the destructor where the worker
    // now lives.
    m_worker->moveToThread(thread);
    m_workerOnEngineThread = true;
    // Every call to the worker is posted as engine-thread work, so the thread services the
    // engine's timers after it, collects once it has gone quiet, and keeps the engine's freed
    // pages while it is recent (ClipboardHighlightEngineThread).
    ClipboardHighlightEngineThread::post([worker = m_worker, engine = m_engineResource, theme = m_themeResource] {
        // Posted ahead of the highlight or language warm-up that asked for the engine, since those
        // callers post their own work only after warmUp() returns.
        worker->load(engine, theme);
    });
    // Clips held back for the idle warm-up follow the work that needed the engine now.
    if (!m_heldPrewarms.isEmpty())
        QMetaObject::invokeMethod(this, &ClipboardHighlightService::idleWarmUp, Qt::QueuedConnection);
}

// Calling again while the timer runs restarts it with the new delay. Once idleWarmUp() has run,
// further calls do nothing.
void ClipboardHighlightService::scheduleIdleWarmUp(std::chrono::milliseconds delay)
{
    if (!m_warmedUp)
        m_idleWarmUp.start(delay);
}

void ClipboardHighlightService::idleWarmUp()
{
    // Reached from the timer or from the call warmUp() queues. Whichever comes first stops the
    // timer and sets the flag, so the rest runs once.
    m_idleWarmUp.stop();
    if (m_warmedUp)
        return;
    // Means that the idle step is over, not that the engine is loaded: it is set even when no held
    // clip is left and the engine stays unstarted. From here on prewarmHighlights() no longer
    // holds clips back.
    m_warmedUp = true;
    // A waiting clip of no known language is highlighted by detection, which compiles every
    // grammar (tens of megabytes of engine heap and code): its card asks when it is first shown.
    // With no other code clip waiting, the engine (library, heap and JIT code) starts only when
    // a code clip first needs it.
    m_heldPrewarms.removeIf([](const ClipboardItem& item) {
        return item.detectedLanguage.value_or(ClipboardCodeLanguage::Unknown) == ClipboardCodeLanguage::Unknown;
    });
    if (m_heldPrewarms.isEmpty())
        return;
    // The held list is still filled here, so warmUp() can queue another idleWarmUp(); that one
    // returns at the m_warmedUp check.
    warmUp();
    // All languages are posted for warming before the first clip, so the clips run on grammars
    // already compiled. prewarmNow() asks for the same languages again, which warmLanguage()
    // ignores.
    const QList<ClipboardItem> held = std::exchange(m_heldPrewarms, {});
    for (const ClipboardItem& item : held)
        warmLanguage(item.detectedLanguage.value_or(ClipboardCodeLanguage::Unknown));
    for (const ClipboardItem& item : held)
        prewarmNow(item);
}

void ClipboardHighlightService::warmLanguage(ClipboardCodeLanguage language)
{
    // A language is marked when its warming is asked for, not when it finishes, so several clips
    // of one language in a row post the sample runs once.
    if (m_warmedLanguages.contains(int(language)))
        return;
    m_warmedLanguages.insert(int(language));
    warmUp();
    ClipboardHighlightEngineThread::post([worker = m_worker, language] { worker->warmLanguage(language); });
}

void ClipboardHighlightService::setEngineState(EngineState state)
{
    assignProperty(this, m_engineState, state, &ClipboardHighlightService::engineStateChanged);
}

ClipboardClassification ClipboardHighlightService::classify(const QString& text, ClipboardItem::Kind kind, const std::optional<QString>& contentUTI)
{
    return ClipboardContentClassifier::classify(text, kind, contentUTI);
}

// Counts graphemes, not UTF-16 units, so a cut never splits an accent from its letter or an emoji
// sequence. With count 2, "e" plus a combining accent, "x", "y" has boundaries at 2 and 3, and the
// first 3 units are returned.
QString ClipboardHighlightService::leadingCharacters(const QString& text, int count)
{
    // A grapheme takes at least one unit, so a text of no more than count units cannot exceed the
    // limit and needs no boundary search.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // The text ran out before count graphemes were found, so all of it fits.
        if (next < 0)
            return text;
        position = next;
    }
    return text.left(position);
}

QString ClipboardHighlightService::cacheKey(const QString& text, ClipboardCodeLanguage language)
{
    // The key holds the text itself, so two different texts never share an entry. Cutting a text
    // that is already cut changes nothing, so callers may pass either form.
    return ClipboardCodeLanguages::rawValue(language) + QStringLiteral("::") + leadingCharacters(text, maxHighlightedCharacters);
}

QColor ClipboardHighlightService::plainTextColor()
{
    // The island's primary text colour (white at 0.96) at 0.9 opacity.
    QColor color(Qt::white);
    // 0.96 times 0.9 gives an alpha of 0.864.
    color.setAlphaF(0.96f * 0.9f);
    return color;
}

ClipboardHighlightedCode ClipboardHighlightService::plainMonospacedPreview(const QString& text)
{
    ClipboardHighlightedCode code;
    ClipboardHighlightedCode::Run style;
    style.color = plainTextColor();
    code.append(text, style);
    return code;
}

std::optional<ClipboardHighlightedCode> ClipboardHighlightService::highlightedPreview(const ClipboardItem& item)
{
    if (item.previewStyle != ClipboardItem::PreviewStyle::Code)
        return std::nullopt;
    return highlightedPreview(item.preview.value_or(item.title), item.detectedLanguage.value_or(ClipboardCodeLanguage::Unknown));
}

// Never waits: a miss starts the work and returns nothing. No callback is kept for this caller,
// who learns of the result from highlightReady and then asks again. Empty text returns nothing and
// starts no work.
std::optional<ClipboardHighlightedCode> ClipboardHighlightService::highlightedPreview(const QString& text, ClipboardCodeLanguage language)
{
    const QString leading = leadingCharacters(text, maxHighlightedCharacters);
    if (leading.isEmpty())
        return std::nullopt;
    const QString key = cacheKey(leading, language);
    if (const ClipboardHighlightedCode* cached = m_cache.object(key))
        return *cached;
    request(key, leading, language);
    return std::nullopt;
}

// Unlike highlightedPreview(), a miss here starts neither a request nor the engine.
std::optional<ClipboardHighlightedCode> ClipboardHighlightService::cachedPreview(const ClipboardItem& item) const
{
    if (item.previewStyle != ClipboardItem::PreviewStyle::Code)
        return std::nullopt;
    const QString leading = leadingCharacters(item.preview.value_or(item.title), maxHighlightedCharacters);
    const ClipboardCodeLanguage language = item.detectedLanguage.value_or(ClipboardCodeLanguage::Unknown);
    if (const ClipboardHighlightedCode* cached = m_cache.object(cacheKey(leading, language)))
        return *cached;
    return std::nullopt;
}

void ClipboardHighlightService::prewarmHighlights(const QList<ClipboardItem>& items)
{
    for (const ClipboardItem& item : items) {
        if (item.previewStyle != ClipboardItem::PreviewStyle::Code)
            continue;
        if (m_warmedUp || m_engineState != EngineState::NotLoaded) {
            prewarmNow(item);
        } else {
            // A clip that comes again replaces its held copy and moves to the end, so each id is
            // held once, in its latest form.
            m_heldPrewarms.removeIf([&item](const ClipboardItem& held) { return held.id == item.id; });
            m_heldPrewarms.append(item);
        }
    }
}

void ClipboardHighlightService::prewarmNow(const ClipboardItem& item)
{
    const QString text = item.preview.value_or(item.title);
    const ClipboardCodeLanguage language = item.detectedLanguage.value_or(ClipboardCodeLanguage::Unknown);
    const QString leading = leadingCharacters(text, maxHighlightedCharacters);
    if (leading.isEmpty() || m_cache.contains(cacheKey(leading, language)))
        return;
    // Before the idle step the clip goes straight to highlighting, without the sample runs in
    // front of it.
    if (m_warmedUp)
        warmLanguage(language);
    // The callback only logs; the use of this call is that deliver() fills m_cache. The id is
    // copied because the item may be gone by the time the result arrives.
    highlight(text, language, this, [this, id = item.id, language](const std::optional<ClipboardHighlightedCode>& code) {
        log().debug(QStringLiteral("Highlighted clip %1 language=%2 runs=%3 engine=%4")
                        .arg(id.toString(QUuid::WithoutBraces), ClipboardCodeLanguages::rawValue(language))
                        .arg(code ? code->runs.size() : 0)
                        .arg(m_engineState == EngineState::Ready ? QStringLiteral("ready") : QStringLiteral("unavailable")));
    });
}

// The callback runs before this returns when the text is empty or cached, and later, from
// deliver(), otherwise. Callers must be ready for both.
void ClipboardHighlightService::highlight(const QString& text, ClipboardCodeLanguage language, QObject* context,
                                          std::function<void(std::optional<ClipboardHighlightedCode>)> done)
{
    const QString leading = leadingCharacters(text, maxHighlightedCharacters);
    if (leading.isEmpty()) {
        done(std::nullopt);
        return;
    }
    const QString key = cacheKey(leading, language);
    if (const ClipboardHighlightedCode* cached = m_cache.object(key)) {
        done(*cached);
        return;
    }
    // The flag records whether a context was given at all. A QPointer is null both for no context
    // and for a destroyed one, and only the second must silence the callback. The waiter is added
    // even when the key is already in flight, so one engine run answers all who asked.
    m_waiting[key].append({QPointer<QObject>(context), context != nullptr, std::move(done)});
    request(key, leading, language);
}

void ClipboardHighlightService::request(const QString& key, const QString& text, ClipboardCodeLanguage language, bool forPreview)
{
    // The key stays in the set until deliver() or deliverPreview() removes it, so repeated asks in
    // between cost nothing.
    if (m_inFlight.contains(key))
        return;
    m_inFlight.insert(key);
    warmUp();
    ClipboardHighlightEngineThread::post([worker = m_worker, key, text, language, forPreview] {
        worker->highlight(key, text, language, forPreview);
    });
}

// Keeps at most limit UTF-16 units and prefers to end after a whole line. With limit 10, a newline
// at index 7 gives 8 units; with no newline the cut falls at 10, or at 9 if index 9 holds the
// first half of a surrogate pair.
QString ClipboardHighlightService::previewHighlightedPart(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // The search goes backwards from limit - 1, so the newline itself still fits. One at index 0
    // counts as none, since cutting there would leave just an empty line.
    const qsizetype lineEnd = text.lastIndexOf(QLatin1Char('\n'), limit - 1);
    qsizetype end = lineEnd > 0 ? lineEnd + 1 : limit;
    // Never between the halves of a surrogate pair.
    if (end > 0 && end < text.size() && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

QString ClipboardHighlightService::previewKey(const QString& part, ClipboardCodeLanguage language)
{
    // The prefix keeps these keys apart from cacheKey()'s in the shared in-flight set and waiting
    // map. Length and digest stand in for the text, so a long part does not make a long key. The
    // digest covers the raw UTF-16 storage, two bytes a unit: 3 units hash 6 bytes.
    return QStringLiteral("preview::") + ClipboardCodeLanguages::rawValue(language) + QStringLiteral("::") + QString::number(part.size())
           + QLatin1Char(':')
           + QString::fromLatin1(
               QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(part.constData()), part.size() * qsizetype(sizeof(QChar))),
                                        QCryptographicHash::Sha1)
                   .toHex());
}

QString ClipboardHighlightService::rememberedPreviewKey(const QString& part, ClipboardCodeLanguage language) const
{
    // A head's digest is cheap; remembering it would push the whole's out between their asks.
    if (part.size() <= previewHeadCharacters)
        return previewKey(part, language);
    // Comparing the texts costs a small part of digesting them again.
    if (m_lastPreviewKey.isEmpty() || language != m_lastPreviewLanguage || part != m_lastPreviewPart) {
        // Only the last long part is remembered. When hasPreviewHighlight() and
        // highlightForPreview() are called in turn with the same text, the second pays for a
        // comparison, not a digest.
        m_lastPreviewKey = previewKey(part, language);
        m_lastPreviewPart = part;
        m_lastPreviewLanguage = language;
    }
    return m_lastPreviewKey;
}

bool ClipboardHighlightService::hasPreviewHighlight(const QString& text, ClipboardCodeLanguage language) const
{
    const QString part = previewHighlightedPart(text);
    if (part.isEmpty())
        return false;
    const QString key = rememberedPreviewKey(part, language);
    // True also while the highlight is still under way, so it does not promise that a result can
    // be had at once.
    return m_previewCache.contains(key) || m_inFlight.contains(key);
}

// Follows the same callback contract as highlight(), but with the preview cache and keys. Its
// results are announced only through the callbacks: deliverPreview() emits no highlightReady.
void ClipboardHighlightService::highlightForPreview(const QString& text, ClipboardCodeLanguage language, QObject* context,
                                                    std::function<void(std::optional<ClipboardHighlightedCode>)> done)
{
    const QString part = previewHighlightedPart(text);
    if (part.isEmpty()) {
        done(std::nullopt);
        return;
    }
    const QString key = rememberedPreviewKey(part, language);
    if (const ClipboardHighlightedCode* cached = m_previewCache.object(key)) {
        done(*cached);
        return;
    }
    m_waiting[key].append({QPointer<QObject>(context), context != nullptr, std::move(done)});
    request(key, part, language, /*forPreview*/ true);
}

// Offers a quick highlight of the first part while the whole is still to come. Nothing, given at
// once, means that no separate head is worth showing: the language is unknown, the text is no
// longer than a head, or the whole is cached or already on its way.
void ClipboardHighlightService::highlightPreviewHead(const QString& text, ClipboardCodeLanguage language, QObject* context,
                                                     std::function<void(std::optional<ClipboardHighlightedCode>)> done)
{
    const QString whole = previewHighlightedPart(text);
    if (language == ClipboardCodeLanguage::Unknown || whole.size() <= previewHeadCharacters) {
        done(std::nullopt);
        return;
    }
    // A head asked for already is joined even when the whole is under way: the whole was asked
    // after it.
    const QString wholeKey = rememberedPreviewKey(whole, language);
    const QString head = previewHighlightedPart(text, previewHeadCharacters);
    const QString headKey = previewKey(head, language);
    const bool headAsked = m_previewCache.contains(headKey) || m_inFlight.contains(headKey);
    if (m_previewCache.contains(wholeKey) || (!headAsked && m_inFlight.contains(wholeKey))) {
        done(std::nullopt);
        return;
    }
    // The head is shorter than the whole, so highlightForPreview() does not cut it again and
    // arrives at the same key as headKey. Being of head size, it also leaves the whole's
    // remembered key in place.
    highlightForPreview(head, language, context, std::move(done));
}

void ClipboardHighlightService::deliverPreview(const QString& key, const std::optional<ClipboardHighlightedCode>& highlighted)
{
    // Cleared and cached before the waiters are answered, so a callback that asks for the same key
    // again finds the result instead of a request still marked as running.
    m_inFlight.remove(key);
    // The cache takes ownership of the copy. No cost is given, so each entry counts as one towards
    // the limit, whatever its length.
    if (highlighted)
        m_previewCache.insert(key, new ClipboardHighlightedCode(*highlighted));
    answerWaiters(key, highlighted);
}

void ClipboardHighlightService::answerWaiters(const QString& key, const std::optional<ClipboardHighlightedCode>& highlighted)
{
    // The list is taken out of the map before any callback runs, so a callback that adds a new
    // waiter cannot change the list being walked.
    const auto waiting = m_waiting.take(key);
    for (const Waiter& waiter : waiting) {
        // Skips a waiter only if it named a context that has since been destroyed; its callback
        // may refer to that object.
        if (!waiter.guarded || waiter.context)
            waiter.done(highlighted);
    }
}

void ClipboardHighlightService::deliver(const QString& key, const std::optional<ClipboardHighlightedCode>& highlighted)
{
    m_inFlight.remove(key);
    if (highlighted)
        m_cache.insert(key, new ClipboardHighlightedCode(*highlighted));
    answerWaiters(key, highlighted);
    // Serves those who called highlightedPreview() and left no callback. It comes last, when the
    // cache already holds the result they will ask for.
    emit highlightReady(key);
}
