#include "ClipboardHighlightService.h"

#include "ClipboardContentClassifier.h"
#include "ClipboardHighlightEngine.h"
#include "ClipboardHighlightMarkup.h"
#include "utilities/Logger.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextBoundaryFinder>

namespace {
const Logger& log()
{
    static const Logger logger("ClipboardHighlightService");
    return logger;
}

std::optional<QByteArray> readResource(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(limit + 1);
    if (bytes.isEmpty() || bytes.size() > limit)
        return std::nullopt;
    return bytes;
}
}

// Owns the engine and the theme on the highlighting thread.
class ClipboardHighlightWorker : public QObject {
public:
    explicit ClipboardHighlightWorker(ClipboardHighlightService* service) : m_service(service) {}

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
            m_engine = ClipboardHighlightEngine::create(*script, &error);
        }
        const bool ready = m_engine != nullptr;
        if (!ready)
            log().error(QStringLiteral("Highlighting engine unavailable, code is shown plain: %1").arg(error));
        QMetaObject::invokeMethod(m_service, [service = m_service, ready] {
            service->setEngineState(ready ? ClipboardHighlightService::EngineState::Ready
                                          : ClipboardHighlightService::EngineState::Unavailable);
        });
    }

    void highlight(const QString& key, const QString& text, ClipboardCodeLanguage language)
    {
        std::optional<ClipboardHighlightedCode> result;
        if (m_engine) {
            const QString name = language == ClipboardCodeLanguage::Unknown ? QString() : ClipboardCodeLanguages::hljsName(language);
            if (const std::optional<QString> html = m_engine->highlight(text, name)) {
                result = ClipboardHighlightMarkup::parse(*html, *m_theme, ClipboardHighlightService::codeColorAlpha);
                // The engine must give back exactly the text it was given, only styled.
                if (result && result->text != text)
                    result.reset();
            }
        }
        if (!result)
            result = ClipboardHighlightService::plainMonospacedPreview(text);
        QMetaObject::invokeMethod(m_service, [service = m_service, key, result] { service->deliver(key, result); });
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
{
    m_worker = new ClipboardHighlightWorker(this);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("ClipboardHighlight"));
}

ClipboardHighlightService::~ClipboardHighlightService()
{
    m_thread.quit();
    m_thread.wait();
    if (!m_thread.isRunning() && m_engineState == EngineState::NotLoaded)
        delete m_worker; // never started: the thread's finished signal did not delete it
}

ClipboardHighlightService& ClipboardHighlightService::shared()
{
    static QPointer<ClipboardHighlightService> instance;
    if (!instance)
        instance = new ClipboardHighlightService(QCoreApplication::instance());
    return *instance;
}

void ClipboardHighlightService::warmUp()
{
    if (m_engineState != EngineState::NotLoaded)
        return;
    setEngineState(EngineState::Loading);
    m_thread.start();
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, engine = m_engineResource, theme = m_themeResource] {
        worker->load(engine, theme);
    });
}

void ClipboardHighlightService::setEngineState(EngineState state)
{
    if (m_engineState == state)
        return;
    m_engineState = state;
    emit engineStateChanged();
}

ClipboardClassification ClipboardHighlightService::classify(const QString& text, ClipboardItem::Kind kind, const std::optional<QString>& contentUTI)
{
    return ClipboardContentClassifier::classify(text, kind, contentUTI);
}

QString ClipboardHighlightService::leadingCharacters(const QString& text, int count)
{
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        position = next;
    }
    return text.left(position);
}

QString ClipboardHighlightService::cacheKey(const QString& text, ClipboardCodeLanguage language)
{
    return ClipboardCodeLanguages::rawValue(language) + QStringLiteral("::") + leadingCharacters(text, maxHighlightedCharacters);
}

QColor ClipboardHighlightService::plainTextColor()
{
    // The island's primary text colour (white at 0.96) at 0.9 opacity.
    QColor color(Qt::white);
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

std::optional<ClipboardHighlightedCode> ClipboardHighlightService::highlightedPreview(const QString& text, ClipboardCodeLanguage language)
{
    const QString leading = leadingCharacters(text, maxHighlightedCharacters);
    if (leading.isEmpty())
        return std::nullopt;
    const QString key = ClipboardCodeLanguages::rawValue(language) + QStringLiteral("::") + leading;
    if (const ClipboardHighlightedCode* cached = m_cache.object(key))
        return *cached;
    request(key, leading, language);
    return std::nullopt;
}

void ClipboardHighlightService::prewarmHighlights(const QList<ClipboardItem>& items)
{
    for (const ClipboardItem& item : items) {
        if (item.previewStyle == ClipboardItem::PreviewStyle::Code)
            highlightedPreview(item);
    }
}

void ClipboardHighlightService::highlight(const QString& text, ClipboardCodeLanguage language, QObject* context,
                                          std::function<void(std::optional<ClipboardHighlightedCode>)> done)
{
    const QString leading = leadingCharacters(text, maxHighlightedCharacters);
    if (leading.isEmpty()) {
        done(std::nullopt);
        return;
    }
    const QString key = ClipboardCodeLanguages::rawValue(language) + QStringLiteral("::") + leading;
    if (const ClipboardHighlightedCode* cached = m_cache.object(key)) {
        done(*cached);
        return;
    }
    m_waiting[key].append({QPointer<QObject>(context), context != nullptr, std::move(done)});
    request(key, leading, language);
}

void ClipboardHighlightService::request(const QString& key, const QString& text, ClipboardCodeLanguage language)
{
    if (m_inFlight.contains(key))
        return;
    m_inFlight.insert(key);
    warmUp();
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, key, text, language] { worker->highlight(key, text, language); });
}

void ClipboardHighlightService::deliver(const QString& key, const std::optional<ClipboardHighlightedCode>& highlighted)
{
    m_inFlight.remove(key);
    if (highlighted)
        m_cache.insert(key, new ClipboardHighlightedCode(*highlighted));
    const auto waiting = m_waiting.take(key);
    for (const Waiter& waiter : waiting) {
        if (!waiter.guarded || waiter.context)
            waiter.done(highlighted);
    }
    emit highlightReady(key);
}
