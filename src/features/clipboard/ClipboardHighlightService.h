#pragma once

#include "ClipboardClassification.h"
#include "ClipboardHighlightTheme.h"
#include "ClipboardHighlightedCode.h"
#include "ClipboardItem.h"

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

class ClipboardHighlightWorker;

// Syntax-coloured previews of code clips. The highlighting engine runs on the highlighting engine
// thread (ClipboardHighlightEngineThread); the GUI thread only asks the cache and receives
// finished results. The engine starts when a preview is first needed, or when the application
// has idled a while after launch (scheduleIdleWarmUp) with code clips of a known language
// waiting for an early preview; then each such language is warmed with a few calls and those
// clips are highlighted. After the idle warm-up every code clip offered ahead of need starts the
// engine at once. Every result (and the plain monospaced fallback when the engine is missing or
// gives nothing) is cached by language and the first 600 characters of the text, 128 entries at
// most.
//
// highlightedPreview() answers at once from the cache; a miss starts the work and returns
// nothing, and highlightReady() announces the key when the result is in the cache.
class ClipboardHighlightService : public QObject {
    Q_OBJECT
    Q_PROPERTY(EngineState engineState READ engineState NOTIFY engineStateChanged)
public:
    enum class EngineState { NotLoaded,
                             Loading,
                             Ready,
                             Unavailable };
    Q_ENUM(EngineState)

    static constexpr int maxHighlightedCharacters = 600;
    static constexpr int cacheLimit = 128;
    static constexpr double codeColorAlpha = 0.95;

    // `engineResource` and `themeResource`: where the engine's script and theme are read from
    // (the compiled-in resources by default; tests point them elsewhere to see the fallback).
    explicit ClipboardHighlightService(QObject* parent = nullptr, QString engineResource = defaultEngineResource(),
                                       QString themeResource = defaultThemeResource());
    ~ClipboardHighlightService() override;

    static QString defaultEngineResource() { return QStringLiteral(":/kalvor/highlightjs/highlight.min.js"); }
    static QString defaultThemeResource() { return QStringLiteral(":/kalvor/highlightjs/styles/atom-one-dark.min.css"); }

    // The application's instance, made on first use and owned by the application object.
    static ClipboardHighlightService& shared();

    // Starts loading the engine on its thread (once).
    void warmUp();
    // Warms the engine `delay` from now unless something needed it earlier: when prewarmHighlights
    // held code clips of a known language back, the engine starts, their languages are warmed and
    // they are done; held clips of no known language are left to their cards, and with nothing
    // else held the engine stays unloaded until a code clip needs it.
    void scheduleIdleWarmUp(std::chrono::milliseconds delay);
    // Calls made on a small sample to warm one language.
    static constexpr int languageWarmUpCalls = 3;
    EngineState engineState() const { return m_engineState; }

    static ClipboardClassification classify(const QString& text, ClipboardItem::Kind kind, const std::optional<QString>& contentUTI);

    // Nothing for a clip that is not shown as code or has no text; otherwise the cached result,
    // or nothing while it is being made (highlightReady follows).
    std::optional<ClipboardHighlightedCode> highlightedPreview(const ClipboardItem& item);
    std::optional<ClipboardHighlightedCode> highlightedPreview(const QString& text, ClipboardCodeLanguage language);
    // The cached result alone: nothing is started on a miss.
    std::optional<ClipboardHighlightedCode> cachedPreview(const ClipboardItem& item) const;
    // Highlights every code clip of the list ahead of need: at once when the engine is warm,
    // otherwise at the idle warm-up (this never starts the engine by itself). Each clip done
    // is logged (debug) with its id, language and number of styled runs, never its text.
    void prewarmHighlights(const QList<ClipboardItem>& items);
    // The result for a text, delivered on the GUI thread (at once when cached); nothing for an
    // empty text. A destroyed `context` drops the answer.
    void highlight(const QString& text, ClipboardCodeLanguage language, QObject* context,
                   std::function<void(std::optional<ClipboardHighlightedCode>)> done);

    // The preview's highlighting of a whole text: at most maxPreviewHighlightedCharacters (cut at
    // a line end, see previewHighlightedPart), delivered on the GUI thread like highlight(). Kept
    // in a small cache of its own, so previews never push cards' entries out. A destroyed
    // `context` drops the answer; an empty text answers nothing at once.
    void highlightForPreview(const QString& text, ClipboardCodeLanguage language, QObject* context,
                             std::function<void(std::optional<ClipboardHighlightedCode>)> done);
    // The first screenful of a long preview, highlighted ahead of the whole so the top of the
    // text takes its colours while the engine works through the rest: the leading part up to
    // previewHeadCharacters (cut at a line end), answered like highlightForPreview. Asked before
    // the whole, it is made first. Answers nothing at once when no head is worth making: a text
    // within the bound, a language left to detection (a part could be taken for another
    // language than the whole), or the whole already cached or under way.
    void highlightPreviewHead(const QString& text, ClipboardCodeLanguage language, QObject* context,
                              std::function<void(std::optional<ClipboardHighlightedCode>)> done);
    static constexpr qsizetype previewHeadCharacters = 4096;
    // Whether the preview's highlighting of `text` is cached or under way.
    bool hasPreviewHighlight(const QString& text, ClipboardCodeLanguage language) const;
    // The leading part of `text` a preview highlights: all of it up to the bound, else up to the
    // last line end within the bound (the bound itself when the text has no line end there).
    static QString previewHighlightedPart(const QString& text, qsizetype limit = maxPreviewHighlightedCharacters);
    static constexpr qsizetype maxPreviewHighlightedCharacters = 256 * 1024;
    static constexpr int previewCacheLimit = 4;

    // "<language raw value>::<first 600 characters>".
    static QString cacheKey(const QString& text, ClipboardCodeLanguage language);
    // The first `count` user-perceived characters of `text`.
    static QString leadingCharacters(const QString& text, int count);
    // The fallback: the text in the island's primary text colour at 0.9 opacity.
    static ClipboardHighlightedCode plainMonospacedPreview(const QString& text);
    static QColor plainTextColor();

signals:
    void highlightReady(const QString& cacheKey);
    void engineStateChanged();

private:
    friend class ClipboardHighlightWorker;
    void request(const QString& key, const QString& text, ClipboardCodeLanguage language, bool forPreview = false);
    // The preview cache's key of a highlighted part: keyed by a digest, the preview's texts are long.
    static QString previewKey(const QString& part, ClipboardCodeLanguage language);
    // The same key, remembered for the last part asked about: the preview's view model and its
    // highlighter ask for one text in turn, and the digest of a long text costs about a millisecond.
    QString rememberedPreviewKey(const QString& part, ClipboardCodeLanguage language) const;
    void deliver(const QString& key, const std::optional<ClipboardHighlightedCode>& highlighted);
    void deliverPreview(const QString& key, const std::optional<ClipboardHighlightedCode>& highlighted);
    void answerWaiters(const QString& key, const std::optional<ClipboardHighlightedCode>& highlighted);
    void setEngineState(EngineState state);
    void warmLanguage(ClipboardCodeLanguage language);
    void prewarmNow(const ClipboardItem& item);
    void idleWarmUp();

    QString m_engineResource;
    QString m_themeResource;
    EngineState m_engineState = EngineState::NotLoaded;
    ClipboardHighlightWorker* m_worker = nullptr;
    bool m_workerOnEngineThread = false;
    bool m_warmedUp = false;
    QTimer m_idleWarmUp;
    QList<ClipboardItem> m_heldPrewarms;
    QSet<int> m_warmedLanguages; // ClipboardCodeLanguage values
    QCache<QString, ClipboardHighlightedCode> m_cache;
    QCache<QString, ClipboardHighlightedCode> m_previewCache;
    mutable QString m_lastPreviewPart;
    mutable ClipboardCodeLanguage m_lastPreviewLanguage = ClipboardCodeLanguage::Unknown;
    mutable QString m_lastPreviewKey;
    QSet<QString> m_inFlight;
    struct Waiter {
        QPointer<QObject> context;
        bool guarded = false;
        std::function<void(std::optional<ClipboardHighlightedCode>)> done;
    };
    QHash<QString, QList<Waiter>> m_waiting;
};
