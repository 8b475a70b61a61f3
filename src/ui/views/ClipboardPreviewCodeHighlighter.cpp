#include "ClipboardPreviewCodeHighlighter.h"

#include "ClipboardCardCodeText.h"
#include "features/clipboard/ClipboardHighlightService.h"

#include <QTextCursor>
#include <QTextDocument>

ClipboardPreviewCodeHighlighter::ClipboardPreviewCodeHighlighter(QObject* parent)
    : QObject(parent)
{
    m_slice.setSingleShot(true);
    m_slice.setInterval(0);
    connect(&m_slice, &QTimer::timeout, this, &ClipboardPreviewCodeHighlighter::applySlice);
    // The view sets text, language and document one binding at a time: one request follows them
    // all, so the engine never works on a combination that is already gone.
    m_request.setSingleShot(true);
    m_request.setInterval(0);
    connect(&m_request, &QTimer::timeout, this, &ClipboardPreviewCodeHighlighter::request);
}

void ClipboardPreviewCodeHighlighter::setDocument(QQuickTextDocument* document)
{
    if (m_document == document)
        return;
    m_document = document;
    emit documentChanged();
    restart();
}

void ClipboardPreviewCodeHighlighter::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
    restart();
}

void ClipboardPreviewCodeHighlighter::setLanguage(const QString& language)
{
    if (m_language == language)
        return;
    m_language = language;
    emit languageChanged();
    restart();
}

void ClipboardPreviewCodeHighlighter::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
    restart();
}

void ClipboardPreviewCodeHighlighter::setHighlightService(ClipboardHighlightService* service)
{
    m_service = service;
    restart();
}

ClipboardHighlightService& ClipboardPreviewCodeHighlighter::service() const
{
    return m_service ? *m_service : ClipboardHighlightService::shared();
}

void ClipboardPreviewCodeHighlighter::restart()
{
    ++m_generation;
    m_slice.stop();
    m_code = ClipboardHighlightedCode();
    m_pending.reset();
    const bool hadProgress = m_nextRange != 0 || m_isHighlighted;
    m_nextRange = 0;
    m_isHighlighted = false;
    m_codeIsWhole = false;
    m_pendingIsWhole = false;
    m_hasWhole = false;
    if (hadProgress)
        emit progressChanged();
    m_request.stop();
    if (m_active && m_document && !m_text.isEmpty())
        m_request.start();
}

void ClipboardPreviewCodeHighlighter::request()
{
    if (!m_active || !m_document || m_text.isEmpty())
        return;
    const quint64 generation = m_generation;
    const ClipboardCodeLanguage language = ClipboardCodeLanguages::fromRawValue(m_language).value_or(ClipboardCodeLanguage::Unknown);
    // A long text's first screenful comes first: the top of the text is coloured while the
    // engine works through the rest.
    service().highlightPreviewHead(m_text, language, this, [this, generation](const std::optional<ClipboardHighlightedCode>& code) {
        receive(generation, code, false);
    });
    service().highlightForPreview(m_text, language, this, [this, generation](const std::optional<ClipboardHighlightedCode>& code) {
        receive(generation, code, true);
    });
}

void ClipboardPreviewCodeHighlighter::receive(quint64 generation, const std::optional<ClipboardHighlightedCode>& code, bool whole)
{
    if (generation != m_generation || !code || (!whole && m_hasWhole))
        return;
    m_hasWhole = m_hasWhole || whole;
    // Applied from the next turn on, like every slice: an answer from the cache arrives inside
    // the request, before the view has taken the text and drawn it plain.
    m_pending = code;
    m_pendingIsWhole = whole;
    m_slice.start();
}

bool ClipboardPreviewCodeHighlighter::takePending(QTextDocument* document)
{
    const std::optional<ClipboardHighlightedCode> code = std::exchange(m_pending, std::nullopt);
    // The runs are positions in the text the view shows: apply them only to that text.
    if (!code || document->characterCount() - 1 != m_text.size() || !m_text.startsWith(code->text))
        return false;
    // The whole after its head: the head's runs it repeats stay on the document, and where the
    // two part (the head's last lines, read without what follows) the head's formats are cleared
    // and the whole's applied from there.
    qsizetype same = 0;
    while (same < m_nextRange && same < code->runs.size() && m_code.runs.at(same) == code->runs.at(same))
        ++same;
    if (same < m_nextRange) {
        const ClipboardHighlightedCode::Run& first = m_code.runs.at(same);
        const ClipboardHighlightedCode::Run& last = m_code.runs.at(m_nextRange - 1);
        const int characters = int(document->characterCount() - 1);
        const int from = std::clamp(first.start, 0, characters);
        const int to = std::clamp(last.start + last.length, from, characters);
        QTextCursor cursor(document);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(QTextCharFormat());
    }
    m_nextRange = same;
    m_code = *code;
    m_codeIsWhole = m_pendingIsWhole;
    // Formats are the view's styling, not edits to undo.
    document->setUndoRedoEnabled(false);
    return true;
}

void ClipboardPreviewCodeHighlighter::applySlice()
{
    QTextDocument* document = m_document ? m_document->textDocument() : nullptr;
    if (!document || document->characterCount() - 1 != m_text.size())
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    if (m_pending && !takePending(document))
        return;
    // The runs cover the highlighted part, the whole text or its leading part.
    const int characters = int(std::min<qsizetype>(document->characterCount() - 1, m_code.text.size()));
    const QColor plain = ClipboardHighlightService::plainTextColor();
    QTextCursor cursor(document);
    // One edit block per slice: the view lays the slice out once, at its end. Its size follows
    // the time the last one took, layout included.
    cursor.beginEditBlock();
    qsizetype applied = 0;
    while (m_nextRange < m_code.runs.size() && applied < m_runsPerSlice) {
        const std::optional<QTextLayout::FormatRange> range = ClipboardCardCodeText::formatRange(m_code.runs.at(m_nextRange++), characters, plain);
        if (range) {
            cursor.setPosition(range->start);
            cursor.setPosition(range->start + range->length, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(range->format);
        }
        ++applied;
    }
    cursor.endEditBlock();
    const qint64 took = elapsed.nsecsElapsed() / 1000;
    m_longestSlice = std::max(m_longestSlice, took);
    // The next slice gets as many runs as fit the budget at this slice's pace, growing at most
    // by half, so a slice that lays out more than the last cannot run far over.
    if (applied > 0) {
        const double perRun = double(std::max<qint64>(1, took)) / double(applied);
        const qsizetype fitting = qsizetype(sliceBudgetMicroseconds / perRun);
        m_runsPerSlice = std::clamp<qsizetype>(fitting, 8, std::max<qsizetype>(16, applied + applied / 2));
    }
    if (m_nextRange < m_code.runs.size()) {
        m_slice.start();
    } else if (m_codeIsWhole) {
        m_isHighlighted = true;
        m_code = ClipboardHighlightedCode();
    }
    emit progressChanged();
    if (m_isHighlighted)
        emit highlighted();
}
