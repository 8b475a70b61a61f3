/*
 * Turns a flat list of tasks into the titled sections of one filter, and those sections into rows.
 * The tasks are first narrowed by the search, then dealt into groups by calendar day or archive
 * state, and groups left empty are dropped. Tasks keep their incoming order within a group, so any
 * sorting has to happen before the dealing, as it does for completed and archived tasks. Nothing
 * is kept between calls: the current time, calendar and locale all come from the caller.
 */
#include "QuickTaskListSections.h"

#include "QuickTaskOrdering.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace {
// Skipping empty groups here is what keeps a header such as "Tomorrow (0)" out of the list.
void appendIfAny(QList<QuickTaskListSection>& sections, const QString& id, const QString& title, QList<QuickTask> tasks)
{
    if (!tasks.isEmpty())
        sections.append(QuickTaskListSection{id, title, std::move(tasks)});
}

bool usesTurkicCaseRules(const QLocale& locale)
{
    return locale.language() == QLocale::Turkish || locale.language() == QLocale::Azerbaijani;
}

// The query must already be folded with the same locale, since only the text is folded here.
bool containsFolded(const QString& text, const QString& foldedQuery, const QLocale& locale)
{
    return QuickTaskListSections::foldedForSearch(text, locale).contains(foldedQuery);
}

bool matchesFolded(const QuickTask& task, const QString& foldedQuery, const QLocale& locale)
{
    return containsFolded(task.title, foldedQuery, locale) || (task.notes && containsFolded(*task.notes, foldedQuery, locale));
}
}

QString QuickTaskListSections::foldedForSearch(const QString& text, const QLocale& locale)
{
    // ICU counts length in 32 bits, so the size is capped before the cast.
    icu::UnicodeString unicode(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(std::min<qsizetype>(text.size(), INT32_MAX)));
    unicode.foldCase(usesTurkicCaseRules(locale) ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT);
    // The length is read from the folded string because folding can change it: "ß" becomes "ss".
    return QString(reinterpret_cast<const QChar*>(unicode.getBuffer()), unicode.length());
}

bool QuickTaskListSections::isSearch(const QString& searchQuery)
{
    return std::any_of(searchQuery.cbegin(), searchQuery.cend(), [](QChar c) { return !c.isSpace(); });
}

bool QuickTaskListSections::matchesSearch(const QuickTask& task, const QString& searchQuery, const QLocale& locale)
{
    if (!isSearch(searchQuery))
        return true;
    // The query is folded untrimmed, so spaces around a word have to match as well.
    return matchesFolded(task, foldedForSearch(searchQuery, locale), locale);
}

QList<QuickTask> QuickTaskListSections::applySearch(const QList<QuickTask>& tasks, const QString& searchQuery, const QLocale& locale)
{
    if (!isSearch(searchQuery))
        return tasks;
    // Folded once for the whole list rather than once per task.
    const QString folded = foldedForSearch(searchQuery, locale);
    QList<QuickTask> result;
    for (const QuickTask& task : tasks) {
        if (matchesFolded(task, folded, locale))
            result.append(task);
    }
    return result;
}

bool QuickTaskListSections::isTomorrow(const QDateTime& date, const QDateTime& now, const QuickTaskCalendar& calendar)
{
    // Compares calendar days, not elapsed hours: with now at 20:00, both 09:00 and 22:00 of the
    // next day count as tomorrow, though they are 13 and 26 hours away.
    return calendar.day(date) == calendar.day(now).addDays(1);
}

bool QuickTaskListSections::isYesterday(const QDateTime& date, const QDateTime& now, const QuickTaskCalendar& calendar)
{
    return calendar.day(date) == calendar.day(now).addDays(-1);
}

QList<QuickTaskListSection> QuickTaskListSections::make(QuickTaskFilter filter, const QList<QuickTask>& tasks, const QString& searchQuery,
                                                        const QDateTime& now, const QuickTaskCalendar& calendar)
{
    switch (filter) {
    case QuickTaskFilter::Today: {
        QList<QuickTaskListSection> sections;
        // The empty title means no header row. No due date is checked here, so every given task
        // that matches the search is listed.
        appendIfAny(sections, QStringLiteral("today-list"), QString(), applySearch(tasks, searchQuery, calendar.locale));
        return sections;
    }
    case QuickTaskFilter::Upcoming:
        return makeDateSections(tasks, searchQuery, now, calendar);
    case QuickTaskFilter::Completed:
        return makeCompletedSections(tasks, searchQuery, now, calendar);
    }
    return {};
}

QList<QuickTaskListSection> QuickTaskListSections::makeDateSections(const QList<QuickTask>& tasks, const QString& searchQuery,
                                                                    const QDateTime& now, const QuickTaskCalendar& calendar)
{
    QList<QuickTask> today;
    QList<QuickTask> tomorrow;
    QList<QuickTask> upcoming;
    const QDate todayDate = calendar.day(now);
    for (const QuickTask& task : applySearch(tasks, searchQuery, calendar.locale)) {
        const std::optional<QDateTime> due = task.effectiveDueDate();
        // A task without a due date has no day to compare and is listed under Upcoming.
        if (!due) {
            upcoming.append(task);
            continue;
        }
        const QDate dueDay = calendar.day(*due);
        // The overdue test has to come first, because the other tests look only at today and
        // tomorrow. If today is the 10th, an overdue task from the 8th goes to Today, one due on
        // the 11th to Tomorrow and one due on the 12th to Upcoming; without the test, the one from
        // the 8th would end up in Upcoming.
        if (task.isOverdue(now) || dueDay == todayDate)
            today.append(task);
        else if (dueDay == todayDate.addDays(1))
            tomorrow.append(task);
        else
            upcoming.append(task);
    }
    QList<QuickTaskListSection> sections;
    // The order of these calls is the order of the sections on screen.
    appendIfAny(sections, QStringLiteral("today"), QStringLiteral("Today"), std::move(today));
    appendIfAny(sections, QStringLiteral("tomorrow"), QStringLiteral("Tomorrow"), std::move(tomorrow));
    appendIfAny(sections, QStringLiteral("upcoming"), QStringLiteral("Upcoming"), std::move(upcoming));
    return sections;
}

QList<QuickTaskListSection> QuickTaskListSections::makeCompletedSections(const QList<QuickTask>& tasks, const QString& searchQuery,
                                                                         const QDateTime& now, const QuickTaskCalendar& calendar)
{
    QList<QuickTask> history;
    QList<QuickTask> archived;
    // The search runs once, before the split, so history and archive are both narrowed by it. The
    // conditional picks which of the two lists is appended to.
    for (const QuickTask& task : applySearch(tasks, searchQuery, calendar.locale))
        (task.isArchived() ? archived : history).append(task);
    QList<QuickTaskListSection> sections = makeCompletedHistorySections(history, now, calendar);
    sections.append(makeArchivedSections(QuickTaskOrdering::byArchive(archived)));
    return sections;
}

QList<QuickTaskListSection> QuickTaskListSections::makeCompletedHistorySections(const QList<QuickTask>& tasks, const QDateTime& now,
                                                                                const QuickTaskCalendar& calendar)
{
    if (tasks.isEmpty())
        return {};
    // Sorted before the dealing, so each group below inherits the completion order.
    const QList<QuickTask> sorted = QuickTaskOrdering::byCompletion(tasks);
    const QDate todayDate = calendar.day(now);
    const QDateTime startOfToday = calendar.startOfDay(todayDate);
    const QDateTime weekStart = calendar.startOfWeek(now);
    QList<QuickTask> today;
    QList<QuickTask> yesterday;
    QList<QuickTask> thisWeek;
    QList<QuickTask> earlier;
    for (const QuickTask& task : sorted) {
        if (!task.completedAt) {
            earlier.append(task);
            continue;
        }
        const QDateTime& completed = *task.completedAt;
        const QDate completedDay = calendar.day(completed);
        // Today and yesterday are tested before the week, so yesterday keeps its own section even
        // across a week boundary. With weeks starting on Monday and today Wednesday the 12th,
        // Tuesday the 11th is Yesterday, Monday the 10th is Earlier This Week and Sunday the 9th
        // is Earlier.
        if (completedDay == todayDate)
            today.append(task);
        else if (completedDay == todayDate.addDays(-1))
            yesterday.append(task);
        else if (completed >= weekStart && completed < startOfToday)
            thisWeek.append(task);
        else if (completed < weekStart)
            earlier.append(task);
        // A completion after today belongs to no section (a clock that went back).
    }
    QList<QuickTaskListSection> sections;
    // These ids differ from the "today" of the Upcoming filter although the titles match, which
    // keeps the header row identities distinct.
    appendIfAny(sections, QStringLiteral("completed-today"), QStringLiteral("Today"), std::move(today));
    appendIfAny(sections, QStringLiteral("completed-yesterday"), QStringLiteral("Yesterday"), std::move(yesterday));
    appendIfAny(sections, QStringLiteral("completed-week"), QStringLiteral("Earlier This Week"), std::move(thisWeek));
    appendIfAny(sections, QStringLiteral("completed-earlier"), QStringLiteral("Earlier"), std::move(earlier));
    return sections;
}

QList<QuickTaskListSection> QuickTaskListSections::makeArchivedSections(const QList<QuickTask>& tasks)
{
    // Holds one section, or none when nothing is archived; the tasks are expected in their final
    // order.
    QList<QuickTaskListSection> sections;
    appendIfAny(sections, QStringLiteral("completed-archived"), QStringLiteral("Archived"), tasks);
    return sections;
}

QList<QuickTaskListItem> QuickTaskListSections::flattenedItems(const QList<QuickTaskListSection>& sections)
{
    // Counts the rows first so the list is allocated once: two titled sections with 3 and 2 tasks
    // need 4 + 3 = 7 rows.
    qsizetype count = 0;
    for (const QuickTaskListSection& section : sections)
        count += section.tasks.size() + (section.showsHeader() ? 1 : 0);
    QList<QuickTaskListItem> items;
    items.reserve(count);
    for (const QuickTaskListSection& section : sections) {
        // The header row carries the whole section, tasks included, because its displayed count is
        // taken from them.
        if (section.showsHeader())
            items.append(QuickTaskListItem::sectionHeader(section));
        for (const QuickTask& task : section.tasks)
            items.append(QuickTaskListItem::task(task));
    }
    return items;
}
