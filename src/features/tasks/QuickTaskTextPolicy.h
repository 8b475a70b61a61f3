#pragma once

#include "QuickTask.h"

#include <QList>
#include <QString>
#include <optional>

// A task fits on one row of the island: a one-line title of at most 48 characters and notes of
// at most 110. Characters are user-perceived characters (extended grapheme clusters): a letter
// with combining marks or a multi-code-point emoji counts once, and a cut never splits one.
// White space is every Unicode separator (Zs, Zl, Zp), tab, U+000A to U+000D and U+0085.
struct QuickTaskTextPolicy {
    static constexpr int titleLimit = 48;
    static constexpr int notesLimit = 110;

    // Trimmed, inner runs of white space collapsed to one blank, cut to 48 characters (the cut is
    // not trimmed again). Nothing when no text remains.
    static std::optional<QString> normalizedTitle(const QString& text);
    // Trimmed (inner line breaks kept), cut to 110 characters; nothing when empty or absent.
    static std::optional<QString> normalizedNotes(const std::optional<QString>& text);
    // What a text field keeps while the user types: the first 48 / 110 characters, untouched.
    static QString clampedTitleInput(const QString& text);
    static QString clampedNotesInput(const QString& text);
    // The units [start, end) of `after` to remove so that an edit of `before` keeps `limit`
    // characters: the part the edit inserted beyond the room left, so text already typed is never
    // cut for it and the cursor stays where the insertion ended. Empty when `after` fits. When
    // the untouched text alone is longer than the limit, its tail past the limit.
    struct Overflow {
        qsizetype start = 0;
        qsizetype end = 0;
        bool isEmpty() const { return end <= start; }
        bool operator==(const Overflow&) const = default;
    };
    static Overflow overflowOfEdit(const QString& before, const QString& after, qsizetype limit);
    // The task with its title normalised (kept as it is when normalising leaves nothing) and its
    // notes normalised.
    static QuickTask applyingLimits(const QuickTask& task);

    struct NormalizedTasks {
        QList<QuickTask> tasks;
        bool didChange = false;
        bool operator==(const NormalizedTasks&) const = default;
    };
    static NormalizedTasks normalizeTasks(const QList<QuickTask>& tasks);

    // The number of user-perceived characters of `text`.
    static qsizetype characterCount(const QString& text);
    // The first `limit` user-perceived characters of `text` (all of it when shorter).
    static QString prefix(const QString& text, qsizetype limit);
    static bool isWhiteSpace(QChar c) { return c.isSpace(); }
};
