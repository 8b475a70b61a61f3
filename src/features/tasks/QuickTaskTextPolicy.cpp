#include "QuickTaskTextPolicy.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

namespace {
// ICU's character break iterator implements the extended grapheme cluster rules (emoji ZWJ
// sequences, skin-tone modifiers, regional-indicator pairs, Hangul syllables). Creating one is
// costly, so each thread keeps one.
icu::BreakIterator* graphemeIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            created.reset();
        return created;
    }();
    return iterator.get();
}

// Walks at most `limit` clusters; returns the UTF-16 length of that prefix and whether the text
// goes on after it.
qsizetype prefixLength(const QString& text, qsizetype limit, bool* truncated)
{
    *truncated = false;
    // Every cluster holds at least one UTF-16 unit: a text no longer than the limit in units is
    // no longer than the limit in clusters.
    if (text.size() <= limit)
        return text.size();
    icu::BreakIterator* iterator = graphemeIterator();
    const icu::UnicodeString alias(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(std::min<qsizetype>(text.size(), INT32_MAX)));
    if (!iterator) {
        // Without ICU data fall back to code points, never splitting a surrogate pair.
        qsizetype index = 0;
        for (qsizetype n = 0; n < limit && index < text.size(); ++n)
            index += (text.at(index).isHighSurrogate() && index + 1 < text.size()) ? 2 : 1;
        *truncated = index < text.size();
        return index;
    }
    iterator->setText(alias);
    int32_t boundary = iterator->first();
    for (qsizetype n = 0; n < limit; ++n) {
        const int32_t next = iterator->next();
        if (next == icu::BreakIterator::DONE)
            return text.size();
        boundary = next;
    }
    *truncated = boundary < alias.length();
    return boundary;
}

QString trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    while (end > begin && text.at(end - 1).isSpace())
        --end;
    return (begin == 0 && end == text.size()) ? text : text.mid(begin, end - begin);
}
}

qsizetype QuickTaskTextPolicy::characterCount(const QString& text)
{
    icu::BreakIterator* iterator = graphemeIterator();
    if (!iterator)
        return text.toUcs4().size();
    const icu::UnicodeString alias(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(std::min<qsizetype>(text.size(), INT32_MAX)));
    iterator->setText(alias);
    qsizetype count = 0;
    iterator->first();
    while (iterator->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

QString QuickTaskTextPolicy::prefix(const QString& text, qsizetype limit)
{
    bool truncated = false;
    const qsizetype length = prefixLength(text, limit, &truncated);
    return truncated ? text.left(length) : text;
}

namespace {
// Copies the words of `text` with a single blank between them. With a cap it stops once the
// copy is longer than `cap` units and says so.
QString collapseWhiteSpace(const QString& text, qsizetype cap, bool* stoppedEarly)
{
    *stoppedEarly = false;
    QString collapsed;
    collapsed.reserve(std::min<qsizetype>(text.size(), cap > 0 ? cap + 1 : text.size()));
    bool pendingBlank = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            pendingBlank = !collapsed.isEmpty();
            continue;
        }
        if (pendingBlank) {
            collapsed.append(QLatin1Char(' '));
            pendingBlank = false;
        }
        collapsed.append(c);
        if (cap > 0 && collapsed.size() > cap) {
            *stoppedEarly = i + 1 < text.size();
            break;
        }
    }
    return collapsed;
}
}

std::optional<QString> QuickTaskTextPolicy::normalizedTitle(const QString& text)
{
    // A selection of megabytes costs no more than a short one: collapse only a generous head of
    // the text (a character is rarely longer than a few units). Only when that head holds fewer
    // than 48 characters, which takes pathological clusters, is the whole text collapsed.
    const qsizetype head = qsizetype(titleLimit) * 64;
    bool stoppedEarly = false;
    QString collapsed = collapseWhiteSpace(text, head, &stoppedEarly);
    if (collapsed.isEmpty())
        return std::nullopt;
    bool truncated = false;
    qsizetype length = prefixLength(collapsed, titleLimit, &truncated);
    if (stoppedEarly && !truncated) {
        collapsed = collapseWhiteSpace(text, 0, &stoppedEarly);
        length = prefixLength(collapsed, titleLimit, &truncated);
    }
    return truncated ? collapsed.left(length) : collapsed;
}

std::optional<QString> QuickTaskTextPolicy::normalizedNotes(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString result = trimmed(*text);
    if (result.isEmpty())
        return std::nullopt;
    return prefix(result, notesLimit);
}

QString QuickTaskTextPolicy::clampedTitleInput(const QString& text)
{
    return prefix(text, titleLimit);
}

QString QuickTaskTextPolicy::clampedNotesInput(const QString& text)
{
    return prefix(text, notesLimit);
}

QuickTaskTextPolicy::Overflow QuickTaskTextPolicy::overflowOfEdit(const QString& before, const QString& after, qsizetype limit)
{
    bool truncated = false;
    const qsizetype fitting = prefixLength(after, std::max<qsizetype>(limit, 0), &truncated);
    if (!truncated)
        return {};
    // The inserted run lies between the longest common head and the longest common tail, neither
    // of which may split a surrogate pair.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before.at(head) == after.at(head))
        ++head;
    if (head > 0 && head < after.size() && after.at(head - 1).isHighSurrogate())
        --head;
    qsizetype tail = 0;
    while (tail < shorter - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    if (tail > 0 && tail < after.size() && after.at(after.size() - tail).isLowSurrogate())
        --tail;
    const qsizetype insertedEnd = after.size() - tail;
    const qsizetype room = limit - characterCount(after.left(head) + after.right(tail));
    if (room < 0 || head >= insertedEnd)
        return {fitting, after.size()};
    const qsizetype kept = prefixLength(after.mid(head, insertedEnd - head), room, &truncated);
    if (head + kept == insertedEnd)
        return {fitting, after.size()}; // the insertion joined a character before it
    return {head + kept, insertedEnd};
}

QuickTask QuickTaskTextPolicy::applyingLimits(const QuickTask& task)
{
    QuickTask result = task;
    if (std::optional<QString> title = normalizedTitle(task.title))
        result.title = std::move(*title);
    result.notes = normalizedNotes(task.notes);
    return result;
}

QuickTaskTextPolicy::NormalizedTasks QuickTaskTextPolicy::normalizeTasks(const QList<QuickTask>& tasks)
{
    NormalizedTasks result;
    result.tasks.reserve(tasks.size());
    for (const QuickTask& task : tasks) {
        QuickTask limited = applyingLimits(task);
        if (!(limited == task))
            result.didChange = true;
        result.tasks.append(std::move(limited));
    }
    return result;
}
